// Establishment tracking: records of listening activity, batched (20 records or
// 10 s) and posted to the service's tracking endpoint. A server error (5xx) or a
// network failure puts the batch back at the front of the queue; a refusal (4xx)
// drops it. When the page is hidden, whatever waits leaves through the beacon.
import { isTestHarness } from '@/shared/config';
import { serviceUrl } from '@/service/endpoints';
import { ENDPOINTS } from '@/service/procedures';
import { uuidv7 } from '@/shared/uuidv7';

export type SkipType = 's1' | 's2' | 's3';

export interface TrackingRecord {
  eventId: string;
  eventType: string;
  occurredAt: string;
  positionSeconds: number;
  durationListenedSec: number;
  isSkip: boolean;
  skipType: SkipType | null;
  source: string;
  mobileShellPlatform: string | null;
  salonId?: string | number | null;
  businessProfileId?: string | number | null;
  deviceFingerprint?: string | null;
  zoneId?: string | number | null;
  trackId?: number;
  genre?: string | null;
  bpm?: number | null;
  trackDurationSec?: number | null;
  metadata?: Record<string, unknown>;
  [field: string]: unknown;
}

export type TrackingFields = Partial<TrackingRecord>;

export const BATCH_SIZE = 20;
export const FLUSH_DELAY_MS = 10_000;
/** Records kept at most while the service is unreachable; the oldest go first. */
export const QUEUE_LIMIT = 2000;

export function trackingEndpoint(): string {
  return serviceUrl(ENDPOINTS.trackingBatch);
}

/** Skip class from the position (seconds) at which the track was left. */
export function skipTypeFor(positionSeconds: number): SkipType {
  if (positionSeconds < 5) return 's1';
  if (positionSeconds < 15) return 's2';
  return 's3';
}

export interface TrackingQueue {
  track(eventType: string, fields?: TrackingFields): void;
  flush(): Promise<void>;
  flushBeacon(): void;
  /** Records waiting (a copy), oldest first. */
  pending(): TrackingRecord[];
  /** Stops listening for page hide and cancels the timer (tests, teardown). */
  dispose(): void;
}

export function createTrackingQueue(): TrackingQueue {
  let queue: TrackingRecord[] = [];
  let timer: ReturnType<typeof setTimeout> | null = null;
  let listening = false;

  function cancelTimer() {
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
  }

  function cap() {
    if (queue.length > QUEUE_LIMIT) queue = queue.slice(queue.length - QUEUE_LIMIT);
  }

  function onPageHide() {
    flushBeacon();
  }

  function onVisibility() {
    if (document.visibilityState === 'hidden') flushBeacon();
  }

  function listen() {
    if (listening || typeof window === 'undefined') return;
    listening = true;
    window.addEventListener('pagehide', onPageHide, { capture: true });
    document.addEventListener('visibilitychange', onVisibility);
  }

  /** The batch request: JSON, with cookies, kept alive past the page. */
  function post(body: string): Promise<Response> {
    return fetch(trackingEndpoint(), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body,
      credentials: 'include',
      keepalive: true,
    });
  }

  async function flush(): Promise<void> {
    cancelTimer();
    if (queue.length === 0) return;
    const batch = queue;
    queue = [];
    let putBack: boolean;
    try {
      const response = await post(JSON.stringify({ events: batch }));
      putBack = response.status >= 500;
    } catch {
      putBack = true;
    }
    if (putBack) {
      queue = [...batch, ...queue];
      cap();
    }
  }

  function flushBeacon(): void {
    cancelTimer();
    if (queue.length === 0) return;
    const batch = queue;
    queue = [];
    const body = JSON.stringify({ events: batch });
    let sent = false;
    try {
      if (typeof navigator !== 'undefined' && typeof navigator.sendBeacon === 'function') {
        sent = navigator.sendBeacon(trackingEndpoint(), new Blob([body], { type: 'application/json' }));
      }
    } catch {
      sent = false;
    }
    if (sent) return;
    try {
      void post(body).catch(() => undefined);
    } catch {
      // best effort while the page goes away
    }
  }

  function track(eventType: string, fields: TrackingFields = {}): void {
    listen();
    const record: TrackingRecord = {
      eventId: uuidv7(),
      eventType,
      occurredAt: new Date().toISOString(),
      positionSeconds: 0,
      durationListenedSec: 0,
      isSkip: false,
      skipType: null,
      source: 'web',
      mobileShellPlatform: null,
      ...fields,
    };
    queue.push(record);
    cap();
    if (queue.length >= BATCH_SIZE) {
      void flush();
    } else if (timer === null) {
      timer = setTimeout(() => {
        timer = null;
        void flush();
      }, FLUSH_DELAY_MS);
    }
  }

  return {
    track,
    flush,
    flushBeacon,
    pending: () => queue.map((record) => ({ ...record })),
    dispose() {
      cancelTimer();
      if (!listening || typeof window === 'undefined') return;
      listening = false;
      window.removeEventListener('pagehide', onPageHide, { capture: true });
      document.removeEventListener('visibilitychange', onVisibility);
    },
  };
}

/** The one tracking queue of the front end. */
export const trackingQueue = createTrackingQueue();

/**
 * Queues a tracking record. Records are only meaningful for a known
 * establishment: one without `salonId` is not queued.
 */
export function enqueueTracking(eventType: string, payload: TrackingFields = {}): void {
  try {
    if (payload.salonId === undefined || payload.salonId === null || payload.salonId === '') return;
    trackingQueue.track(eventType, payload);
  } catch {
    // tracking never reaches the interface
  }
}

// End-to-end tests drive the queue directly (only when a test harness pointed
// this loopback build at its own service).
if (typeof window !== 'undefined' && isTestHarness()) {
  (window as unknown as Record<string, unknown>).__tunevaraTracking = {
    track: (eventType: string, fields?: TrackingFields) => trackingQueue.track(eventType, fields),
    flush: () => trackingQueue.flush(),
    flushBeacon: () => trackingQueue.flushBeacon(),
    pending: () => trackingQueue.pending(),
  };
}
