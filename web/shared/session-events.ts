// Session changes that stores follow without importing the account module.
// Sign-out: every store that belongs to the signed-out user goes back to its
// defaults and forgets its key.
type Listener = () => void;

const signedOutListeners = new Set<Listener>();

/** Calls `listener` at each sign-out; returns the unsubscribe function. */
export function onSignedOut(listener: Listener): () => void {
  signedOutListeners.add(listener);
  return () => signedOutListeners.delete(listener);
}

/** Runs every sign-out listener; one that fails does not stop the others. */
export function publishSignedOut(): void {
  for (const listener of [...signedOutListeners]) {
    try {
      listener();
    } catch (error) {
      console.warn('[session] sign-out reset failed', error);
    }
  }
}
