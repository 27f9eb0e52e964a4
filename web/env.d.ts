/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly APP_API_BASE: string;
  readonly APP_SERVICE_ORIGIN: string;
  readonly APP_SUPPORT_ORIGIN: string;
  readonly APP_SUPABASE_URL: string;
  readonly APP_SUPABASE_ANON_KEY: string;
  readonly APP_BYPASS_AUTH: string;
  readonly APP_TURNSTILE_SITE_KEY: string;
  readonly APP_POSTHOG_KEY: string;
  readonly APP_POSTHOG_HOST: string;
  readonly APP_SENTRY_DSN: string;
  /** Host-name suffix of preview deployments, treated like a development host. */
  readonly APP_PREVIEW_HOST_SUFFIX: string;
  /** Company-search service (API Recherche d'entreprises or the local stand-in). */
  readonly APP_COMPANY_SEARCH_URL: string;
  /** Mail domain of placeholder addresses for prospects created without one. */
  readonly APP_VENDOR_MAIL_DOMAIN: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
