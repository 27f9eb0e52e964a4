// The access token the procedure client sends, read at the moment each batch
// leaves. The authentication provider keeps it current.

/** The bearer token of guest mode (and of the support widget when signed out). */
export const GUEST_TOKEN = 'anon-bearer';

let accessToken: string | null = null;

export function getAccessToken(): string | null {
  return accessToken;
}

export function setAccessToken(token: string | null): void {
  accessToken = token || null;
}

// The first session lookup of a signed-in build takes a moment (the identity
// service's stored session is read asynchronously). Batches wait for it, so
// that no request leaves without the token the user already has.
let pendingLookup: Promise<void> | null = null;
let finishLookup: (() => void) | null = null;

/** Called by the authentication provider before its first session lookup. */
export function beginSessionLookup(): void {
  if (pendingLookup) return;
  pendingLookup = new Promise<void>((resolve) => {
    finishLookup = resolve;
  });
}

/** Called once the first session lookup has finished (with or without a session). */
export function markSessionReady(): void {
  finishLookup?.();
  pendingLookup = null;
  finishLookup = null;
}

const LOOKUP_WAIT_MS = 10_000;

/** Resolves at once, or when the pending first lookup ends (10 s at most). */
export function whenSessionReady(): Promise<void> {
  const pending = pendingLookup;
  if (!pending) return Promise.resolve();
  return Promise.race([pending, new Promise<void>((resolve) => setTimeout(resolve, LOOKUP_WAIT_MS))]);
}
