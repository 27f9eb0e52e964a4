// The one analytics operation: an event name and flat properties.
//
// Captures wait in a bounded in-memory list. When a PostHog key is configured
// the client is loaded on first capture and the list is handed to it; without a
// key nothing leaves the device. `capture` never throws and never blocks.
import { getConfig } from '@/shared/config';

export type CaptureProps = Record<string, unknown>;

export interface PendingCapture {
  event: string;
  properties: CaptureProps;
}

/** Oldest captures are dropped beyond this many (a player runs for weeks). */
export const PENDING_CAPTURE_LIMIT = 500;

const pending: PendingCapture[] = [];

declare global {
  interface Window {
    __posthog_dev?: unknown;
  }
}

interface PosthogLike {
  capture: (event: string, properties?: Record<string, unknown>) => unknown;
}

let client: PosthogLike | null = null;
let loading = false;
let loadFailed = false;

function drain(): void {
  if (!client) return;
  while (pending.length > 0) {
    const next = pending.shift()!;
    try {
      client.capture(next.event, next.properties);
    } catch {
      // a failing analytics client must never reach the interface
    }
  }
}

function ensureClient(): void {
  if (client || loading || loadFailed) return;
  const { posthogKey, posthogHost } = getConfig();
  if (!posthogKey) return;
  loading = true;
  import('posthog-js')
    .then((mod) => {
      const posthog = mod.default;
      posthog.init(posthogKey, {
        api_host: posthogHost || undefined,
        autocapture: false,
        capture_pageview: false,
        disable_session_recording: true,
        persistence: 'localStorage',
      });
      client = posthog;
      drain();
    })
    .catch(() => {
      loadFailed = true;
    })
    .finally(() => {
      loading = false;
    });
}

export function capture(event: string, properties: CaptureProps = {}): void {
  try {
    if (typeof window !== 'undefined' && window.__posthog_dev) {
      console.log('[posthog:dev]', event, properties);
      return;
    }
    pending.push({ event, properties: { ...properties } });
    if (pending.length > PENDING_CAPTURE_LIMIT) pending.splice(0, pending.length - PENDING_CAPTURE_LIMIT);
    if (client) drain();
    else ensureClient();
  } catch {
    // never fails
  }
}

/** What is waiting to be delivered (a copy). */
export function pendingCaptures(): PendingCapture[] {
  return pending.map((entry) => ({ event: entry.event, properties: { ...entry.properties } }));
}

/** Tests only. */
export function resetCapturesForTests(): void {
  pending.length = 0;
  client = null;
  loading = false;
  loadFailed = false;
}
