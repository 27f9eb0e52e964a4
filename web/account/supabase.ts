// The identity service's client (Supabase), created on first use and only when
// both its address and public key are configured.
import type { SupabaseClient } from '@supabase/supabase-js';
import { getConfig } from './config';

export function isSupabaseConfigured(): boolean {
  const { supabaseUrl, supabaseAnonKey } = getConfig();
  return supabaseUrl !== '' && supabaseAnonKey !== '';
}

if (!isSupabaseConfigured()) {
  console.warn('[supabase] Missing APP_SUPABASE_URL or APP_SUPABASE_ANON_KEY env vars. Auth disabled.');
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
  client = import('@supabase/supabase-js').then(({ createClient }) =>
    createClient(supabaseUrl, supabaseAnonKey, {
      auth: { persistSession: true, autoRefreshToken: true, detectSessionInUrl: true },
    }),
  );
  return client;
}

/** Tests only. */
export function resetSupabaseForTests(): void {
  client = null;
}
