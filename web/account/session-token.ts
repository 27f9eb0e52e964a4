// The access token the procedure client sends, read at the moment each batch
// leaves. The authentication provider keeps it current.

type Listener = (token: string | null) => void;

let accessToken: string | null = null;
const listeners = new Set<Listener>();

export function getAccessToken(): string | null {
  return accessToken;
}

export function setAccessToken(token: string | null): void {
  const next = token && token.length > 0 ? token : null;
  if (next === accessToken) return;
  accessToken = next;
  for (const listener of [...listeners]) listener(next);
}

export function subscribeAccessToken(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
