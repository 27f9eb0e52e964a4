// The identity service's client (Supabase), created on first use and only when
// both its address and public key are configured.
import type { SupabaseClient } from '@supabase/supabase-js';
import { getConfig } from '@/shared/config';

export function isSupabaseConfigured(): boolean {
  const { supabaseUrl, supabaseAnonKey } = getConfig();
  return supabaseUrl !== '' && supabaseAnonKey !== '';
}

if (!isSupabaseConfigured()) {
  console.warn('[supabase] Missing APP_SUPABASE_URL or APP_SUPABASE_ANON_KEY env vars. Auth disabled.');
}

/**
 * An outside sign-in that failed comes back to /auth/callback with an error in
 * the address. Read it before the identity-service client consumes the address.
 */
const returnedAuthErrorText: string | null = (() => {
  try {
    if (typeof window === 'undefined' || window.location.pathname !== '/auth/callback') return null;
    for (const part of [window.location.hash.replace(/^#/, ''), window.location.search.replace(/^\?/, '')]) {
      const text = new URLSearchParams(part).get('error_description');
      if (text) return text.slice(0, 300);
    }
  } catch {
    // an unreadable address carries no error
  }
  return null;
})();

/**
 * The error an outside sign-in returned with. Read-only: the callback screen may
 * mount more than once while the session lookup settles, and each mount must
 * still see it (the address itself is rewritten by the identity client).
 */
export function returnedAuthError(): string | null {
  return returnedAuthErrorText;
}

let client: Promise<SupabaseClient | null> | null = null;

/** The identity-service client, or null when it is not configured. */
export function getSupabase(): Promise<SupabaseClient | null> {
  if (client) return client;
  if (!isSupabaseConfigured()) {
    client = Promise.resolve(null);
    return client;
  }
  const { supabaseUrl, supabaseAnonKey } = getConfig();
  client = import('@supabase/supabase-js').then(
    ({ createClient }) =>
      createClient(supabaseUrl, supabaseAnonKey, {
        auth: { persistSession: true, autoRefreshToken: true, detectSessionInUrl: true },
      }),
    (failure: unknown) => {
      client = null; // the next call loads it again
      throw failure;
    },
  );
  return client;
}
