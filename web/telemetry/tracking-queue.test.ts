import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setConfigForTests } from '@/shared/config';
import { createTrackingQueue, enqueueTracking, QUEUE_LIMIT, skipTypeFor, trackingQueue, type TrackingQueue } from './tracking-queue';

interface Sent {
  url: string;
  init: RequestInit;
  ids: string[];
}

let sent: Sent[];
let statuses: (number | Error)[];
let queue: TrackingQueue;

function ids(body: unknown): string[] {
  return (JSON.parse(String(body)) as { events: { metadata: { n: string } }[] }).events.map((e) => e.metadata.n);
}

function track(n: string) {
  queue.track('track_played', { salonId: 's1', metadata: { n } });
}

beforeEach(() => {
  vi.useFakeTimers();
  setConfigForTests({ serviceOrigin: 'https://service.test' });
  sent = [];
  statuses = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      sent.push({ url, init, ids: ids(init.body) });
      const next = statuses.shift() ?? 200;
      if (next instanceof Error) throw next;
      return new Response('{}', { status: next });
    }),
  );
  queue = createTrackingQueue();
});

afterEach(() => {
  queue.dispose();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  setConfigForTests(null);
});

describe('tracking queue', () => {
  it('builds records with the defaults, overridden by the given fields', async () => {
    vi.setSystemTime(new Date('2026-03-01T09:30:00.000Z'));
    queue.track('track_skipped', { salonId: 's1', trackId: 3, isSkip: true, skipType: 's2', positionSeconds: 7 });
    const [record] = queue.pending();
    expect(record).toMatchObject({
      eventType: 'track_skipped',
      occurredAt: '2026-03-01T09:30:00.000Z',
      positionSeconds: 7,
      durationListenedSec: 0,
      isSkip: true,
      skipType: 's2',
      source: 'web',
      mobileShellPlatform: null,
      salonId: 's1',
      trackId: 3,
    });
    expect(record.eventId).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-7/);
  });

  it('posts twenty records at once with no timer, and starts a 10 s timer for the twenty-first', async () => {
    for (let i = 0; i < 20; i++) track(String(i));
    await vi.advanceTimersByTimeAsync(0);
    expect(sent).toHaveLength(1);
    expect(sent[0].ids).toHaveLength(20);
    expect(vi.getTimerCount()).toBe(0);
    track('20');
    expect(vi.getTimerCount()).toBe(1);
    await vi.advanceTimersByTimeAsync(9_999);
    expect(sent).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(sent).toHaveLength(2);
    expect(sent[1].ids).toEqual(['20']);
  });

  it('posts to the service origin as JSON, with cookies, kept alive', async () => {
    track('a');
    await vi.advanceTimersByTimeAsync(10_000);
    expect(sent[0].url).toBe('https://service.test/api/tracking/events');
    expect(sent[0].init).toMatchObject({
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      credentials: 'include',
      keepalive: true,
    });
  });

  it.each([
    { answer: 503, putBack: true },
    { answer: 500, putBack: true },
    { answer: new TypeError('Failed to fetch'), putBack: true },
    { answer: 400, putBack: false },
    { answer: 404, putBack: false },
  ])('a batch answered $answer is put back: $putBack', async ({ answer, putBack }) => {
    statuses.push(answer);
    track('a');
    track('b');
    await vi.advanceTimersByTimeAsync(10_000);
    track('c'); // queued after the failure: waits behind the batch
    expect(queue.pending().map((r) => (r.metadata as { n: string }).n)).toEqual(putBack ? ['a', 'b', 'c'] : ['c']);
    // No retry timer of its own: the next record started the 10 s timer.
    await vi.advanceTimersByTimeAsync(10_000);
    expect(sent.at(-1)!.ids).toEqual(putBack ? ['a', 'b', 'c'] : ['c']);
  });

  it('keeps a failed batch ahead of records queued while it was in flight', async () => {
    let release!: (r: Response) => void;
    vi.mocked(fetch).mockImplementationOnce(async (_url, init) => {
      sent.push({ url: '', init: init!, ids: ids(init!.body) });
      return new Promise<Response>((resolve) => (release = resolve));
    });
    track('a');
    const flushing = queue.flush();
    track('b');
    release(new Response('', { status: 503 }));
    await flushing;
    expect(queue.pending().map((r) => (r.metadata as { n: string }).n)).toEqual(['a', 'b']);
  });

  it('sends what waits through the beacon when the page is hidden, and cancels the timer', async () => {
    const beacon = vi.fn((_url: string, _data: Blob) => true);
    vi.stubGlobal('navigator', { ...navigator, sendBeacon: beacon });
    track('a');
    track('b');
    track('c');
    expect(vi.getTimerCount()).toBe(1);
    window.dispatchEvent(new Event('pagehide'));
    expect(beacon).toHaveBeenCalledTimes(1);
    const [url, blob] = beacon.mock.calls[0];
    expect(url).toBe('https://service.test/api/tracking/events');
    expect(blob.type).toBe('application/json');
    expect(ids(await blob.text())).toEqual(['a', 'b', 'c']);
    expect(vi.getTimerCount()).toBe(0);
    expect(queue.pending()).toEqual([]);
    expect(sent).toHaveLength(0);
  });

  it('falls back to a kept-alive post when the beacon is refused, and never puts that batch back', async () => {
    vi.stubGlobal('navigator', { ...navigator, sendBeacon: () => false });
    statuses.push(503);
    track('a');
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
    await vi.advanceTimersByTimeAsync(0);
    expect(sent).toHaveLength(1);
    expect(sent[0].init).toMatchObject({ keepalive: true, credentials: 'include' });
    expect(queue.pending()).toEqual([]);
  });

  it('drops the oldest records beyond its cap while the service is unreachable', async () => {
    statuses.push(...Array.from({ length: 200 }, () => new TypeError('offline')));
    for (let i = 0; i < QUEUE_LIMIT + 30; i++) track(String(i));
    await vi.advanceTimersByTimeAsync(0);
    const pending = queue.pending();
    expect(pending.length).toBeLessThanOrEqual(QUEUE_LIMIT);
    expect((pending.at(-1)!.metadata as { n: string }).n).toBe(String(QUEUE_LIMIT + 29));
  });
});

describe('enqueueTracking', () => {
  it('queues nothing while the establishment is unknown', () => {
    const before = trackingQueue.pending().length;
    enqueueTracking('session_started', { salonId: null });
    enqueueTracking('session_started', {});
    expect(trackingQueue.pending()).toHaveLength(before);
    enqueueTracking('session_started', { salonId: 'x' });
    expect(trackingQueue.pending()).toHaveLength(before + 1);
  });
});

describe('skip type', () => {
  it.each([
    [0, 's1'],
    [4.9, 's1'],
    [5, 's2'],
    [14.99, 's2'],
    [15, 's3'],
    [120, 's3'],
  ])('%s s → %s', (position, expected) => {
    expect(skipTypeFor(position)).toBe(expected);
  });
});
