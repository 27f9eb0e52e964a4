// The one way an error reaches the error-reporting service (Sentry). The client
// is loaded on first use, and only when a project address is configured; without
// one, or when it cannot be loaded, reports stay on the device.
import { getConfig } from '@/shared/config';
import { reportUnreadableStoredValuesTo } from '@/shared/persistence';

export interface ErrorContext {
  tags?: Record<string, string | number | boolean | null | undefined>;
  extra?: Record<string, unknown>;
}

interface SentryLike {
  captureException?: (error: unknown, hint?: Record<string, unknown>) => unknown;
}

let sentry: Promise<SentryLike | null> | null = null;

function loadSentry(): Promise<SentryLike | null> {
  if (sentry) return sentry;
  const dsn = getConfig().sentryDsn;
  if (!dsn) {
    sentry = Promise.resolve(null);
    return sentry;
  }
  sentry = import('@sentry/browser')
    .then((mod) => {
      mod.init({ dsn, defaultIntegrations: false });
      return mod as SentryLike;
    })
    .catch(() => null);
  return sentry;
}

function normaliseContext(context: unknown): ErrorContext {
  if (!context || typeof context !== 'object') return {};
  const obj = context as Record<string, unknown>;
  if ('tags' in obj || 'extra' in obj) {
    return {
      tags: (obj.tags as ErrorContext['tags']) ?? undefined,
      extra: (obj.extra as ErrorContext['extra']) ?? undefined,
    };
  }
  return { extra: obj };
}

/** Hands an error to the error-reporting service. Never throws, never blocks. */
export function reportError(error: unknown, context?: ErrorContext | Record<string, unknown>): void {
  try {
    const { tags, extra } = normaliseContext(context);
    void loadSentry()
      .then((client) => {
        if (!client || typeof client.captureException !== 'function') return;
        const cleanTags: Record<string, string> = {};
        for (const [k, v] of Object.entries(tags ?? {})) if (v !== undefined && v !== null) cleanTags[k] = String(v);
        client.captureException(error, { tags: cleanTags, extra });
      })
      .catch(() => undefined);
  } catch {
    // never fails
  }
}

// A stored value the front end could not read as it was (kept aside, see
// shared/persistence.ts) is reported once per key; its content never leaves the device.
reportUnreadableStoredValuesTo(({ key, problem, length }) =>
  reportError(new Error(`Stored value unreadable: ${key}`), { tags: { storageKey: key, problem }, extra: { length } }),
);
