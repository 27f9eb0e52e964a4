// Build settings of the service client and of sign-in (Vite env, prefix APP_).
//
// The default build talks to the local stand-in service on the loopback address
// and runs in guest mode. End-to-end tests start their own stand-in on a free
// port: they may point a loopback build at it through `__TUNEVARA_TEST_CONFIG__`
// (set by a Playwright init script before the page's scripts). That override is
// honoured only when the build's own API base is a loopback address and every
// address it names is a loopback address too, so a build made for the vendor's
// real service never reads it.

export interface ServiceConfig {
  /** Origin of the procedure endpoint, the account endpoints and the certificate. */
  apiBase: string;
  /** Vendor service origin: tracking, full-page support chat, zone sockets. */
  serviceOrigin: string;
  /** Origin the support-chat widget posts to. */
  supportOrigin: string;
  supabaseUrl: string;
  supabaseAnonKey: string;
  /** "true" forces guest mode. */
  bypassAuth: string;
  turnstileSiteKey: string;
  /** Host-name suffix of preview deployments (counted as development). */
  previewHostSuffix: string;
  posthogKey: string;
  posthogHost: string;
  sentryDsn: string;
  /** Origin of the company-search service (its `/search` path): field mode's quick add. */
  companySearchUrl: string;
  /** The vendor's mail domain, for the placeholder address of a prospect created without one. */
  vendorMailDomain: string;
}

type TestOverride = Partial<Record<keyof ServiceConfig, string>>;

declare global {
  interface Window {
    __TUNEVARA_TEST_CONFIG__?: TestOverride;
  }
}

function env(name: keyof ImportMetaEnv, fallback = ''): string {
  const value = (import.meta.env as unknown as Record<string, string | undefined>)[name];
  return typeof value === 'string' ? value.trim() : fallback;
}

function stripSlash(url: string): string {
  return url.replace(/\/+$/, '');
}

const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost', '[::1]']);

/** True for an http(s) address on this machine's loopback interface. */
export function isLoopbackUrl(url: string): boolean {
  try {
    const parsed = new URL(url);
    return (parsed.protocol === 'http:' || parsed.protocol === 'https:') && LOOPBACK_HOSTS.has(parsed.hostname);
  } catch {
    return false;
  }
}

const URL_FIELDS: (keyof ServiceConfig)[] = ['apiBase', 'serviceOrigin', 'supportOrigin', 'supabaseUrl', 'companySearchUrl'];

function buildConfig(): ServiceConfig {
  return {
    apiBase: stripSlash(env('APP_API_BASE') || 'http://127.0.0.1:8787'),
    serviceOrigin: stripSlash(env('APP_SERVICE_ORIGIN') || 'http://127.0.0.1:8787'),
    supportOrigin: stripSlash(env('APP_SUPPORT_ORIGIN') || 'http://127.0.0.1:8787'),
    supabaseUrl: stripSlash(env('APP_SUPABASE_URL')),
    supabaseAnonKey: env('APP_SUPABASE_ANON_KEY'),
    bypassAuth: env('APP_BYPASS_AUTH'),
    turnstileSiteKey: env('APP_TURNSTILE_SITE_KEY'),
    previewHostSuffix: env('APP_PREVIEW_HOST_SUFFIX') || '.vercel.app',
    posthogKey: env('APP_POSTHOG_KEY'),
    posthogHost: stripSlash(env('APP_POSTHOG_HOST')),
    sentryDsn: env('APP_SENTRY_DSN'),
    companySearchUrl: stripSlash(env('APP_COMPANY_SEARCH_URL') || 'http://127.0.0.1:8787'),
    vendorMailDomain: env('APP_VENDOR_MAIL_DOMAIN') || 'tunevara.fr',
  };
}

/** Applies a test override when (and only when) it is safe to do so. */
export function applyTestOverride(base: ServiceConfig, override: unknown): ServiceConfig {
  if (!override || typeof override !== 'object') return base;
  if (!isLoopbackUrl(base.apiBase)) return base;
  const next: ServiceConfig = { ...base };
  for (const [field, value] of Object.entries(override as Record<string, unknown>)) {
    if (!(field in base) || typeof value !== 'string') continue;
    const name = field as keyof ServiceConfig;
    if (URL_FIELDS.includes(name) && value !== '' && !isLoopbackUrl(value)) return base;
    // Analytics and error reporting never leave the machine from a test run.
    if (name === 'posthogKey' || name === 'posthogHost' || name === 'sentryDsn') continue;
    next[name] = URL_FIELDS.includes(name) ? stripSlash(value) : value;
  }
  return next;
}

let cached: ServiceConfig | null = null;
let harness = false;

export function getConfig(): ServiceConfig {
  if (!cached) {
    const override = typeof window !== 'undefined' ? window.__TUNEVARA_TEST_CONFIG__ : undefined;
    const built = buildConfig();
    cached = applyTestOverride(built, override);
    harness = cached !== built;
  }
  return cached;
}

/** True when an end-to-end test pointed this loopback build at its own service. */
export function isTestHarness(): boolean {
  getConfig();
  return harness;
}

/** Tests only: forget the cached settings (or replace them). */
export function setConfigForTests(config: Partial<ServiceConfig> | null): void {
  cached = config ? { ...buildConfig(), ...config } : null;
  harness = false;
}

/** The procedure endpoint. */
export function trpcUrl(): string {
  return `${getConfig().apiBase}/api/trpc`;
}

/** The service origin with the WebSocket scheme (wss for https, ws for http). */
export function serviceSocketOrigin(): string {
  const origin = getConfig().serviceOrigin;
  return origin.replace(/^https:/, 'wss:').replace(/^http:/, 'ws:');
}
