// Guest mode and the production-origin rule.
import { getConfig } from '@/shared/config';
import { isDesktopScheme, nativeShell } from '@/shared/platform';
import { isSupabaseConfigured } from './supabase';

export const CONFIG_MISSING_ERROR =
  '[AuthContext] Supabase config missing in production. Set APP_SUPABASE_URL + APP_SUPABASE_ANON_KEY, or set APP_BYPASS_AUTH=true to bypass intentionally.';

/** Guest mode: no identity service configured, or bypass asked for. */
export function isBypassAuth(): boolean {
  return !isSupabaseConfigured() || getConfig().bypassAuth === 'true';
}

interface LocationLike {
  protocol: string;
  hostname: string;
}

function inNativeShell(loc: LocationLike): boolean {
  return loc.protocol === 'capacitor:' || loc.protocol === 'ionic:' || nativeShell() !== null;
}

/**
 * Whether the page runs where real users are: any host but the loopback names,
 * ".local" hosts and preview deployments — the desktop host's own scheme
 * included, whatever host name it carries.
 */
export function isProductionOrigin(loc: LocationLike = window.location, previewSuffix = getConfig().previewHostSuffix): boolean {
  if (isDesktopScheme(loc)) return true;
  const host = loc.hostname;
  if (!host) return false;
  if (host === 'localhost' || host === '127.0.0.1') return false;
  if (host.endsWith('.local')) return false;
  if (previewSuffix && host.endsWith(previewSuffix)) return false;
  if (inNativeShell(loc)) return false;
  return true;
}

/** Throws the configuration error when a production page has no identity service. */
export function assertAuthConfiguration(loc?: LocationLike): void {
  if (isProductionOrigin(loc) && !isSupabaseConfigured() && getConfig().bypassAuth !== 'true') {
    throw new Error(CONFIG_MISSING_ERROR);
  }
}
