// Establishment tracking against a private stand-in service: batches reach its
// database, a batch refused with 503 is sent again in order, and what waits
// leaves through the beacon when the page goes away.
import type { Page } from '@playwright/test';
import { expect, seedFirstRunDone, test, useDevService, type StoredTrackingEvent } from './support/devservice';

interface TrackingHandle {
  track(eventType: string, fields?: Record<string, unknown>): void;
  flush(): Promise<void>;
  pending(): unknown[];
}

test.beforeEach(async ({ page, devservice }) => {
  await useDevService(page, devservice);
  await seedFirstRunDone(page);
});

async function openApp(page: Page) {
  await page.goto('/');
  await expect(page.locator('aside.sidebar')).toBeVisible();
  await page.waitForFunction(() => '__tunevaraTracking' in window);
}

function marked(events: StoredTrackingEvent[], run: string): string[] {
  return events
    .filter((e) => (e.payload.metadata as { run?: string } | undefined)?.run === run)
    .map((e) => (e.payload.metadata as { n: string }).n);
}

test("the player's session record reaches the service with the establishment and the device fingerprint", async ({ page, devservice }) => {
  await openApp(page);
  await expect.poll(() => page.evaluate(() => localStorage.getItem('tunevara:device-fingerprint'))).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-7/);
  const fingerprint = await page.evaluate(() => localStorage.getItem('tunevara:device-fingerprint'));
  // Recorded as soon as the establishment is known; the queue sends it within 10 s.
  const mine = async () =>
    (await devservice.trackingEvents()).filter((e) => e.event_type === 'session_started' && e.payload.deviceFingerprint === fingerprint);
  await expect.poll(async () => (await mine()).length, { timeout: 25_000 }).toBeGreaterThan(0);
  const [event] = await mine();
  expect(event.payload).toMatchObject({
    eventType: 'session_started',
    source: 'web',
    isSkip: false,
    skipType: null,
    mobileShellPlatform: null,
    metadata: { sessionId: expect.any(String) },
  });
  expect(event.salon_id).toBeTruthy();
  expect(event.channel).toBe('batch');
});

test('a batch answered 503 is sent again, in order, ahead of newer records', async ({ page, devservice }) => {
  await openApp(page);
  const run = `retry-${Date.now()}`;
  await devservice.failNext('/api/tracking/events', 503);
  await page.evaluate(async (run) => {
    const q = (window as unknown as { __tunevaraTracking: TrackingHandle }).__tunevaraTracking;
    q.track('track_played', { salonId: 'e2e-salon', trackId: 1, metadata: { run, n: 'a' } });
    q.track('track_played', { salonId: 'e2e-salon', trackId: 2, metadata: { run, n: 'b' } });
    await q.flush(); // refused with 503: back at the front of the queue
  }, run);
  expect(marked(await devservice.trackingEvents(), run)).toEqual([]);
  await page.evaluate(async (run) => {
    const q = (window as unknown as { __tunevaraTracking: TrackingHandle }).__tunevaraTracking;
    q.track('track_played', { salonId: 'e2e-salon', trackId: 3, metadata: { run, n: 'c' } });
    await q.flush();
  }, run);
  await expect.poll(async () => marked(await devservice.trackingEvents(), run)).toEqual(['a', 'b', 'c']);
});

test('records still waiting leave through the beacon when the page is hidden', async ({ page, devservice }) => {
  // Count the beacons the page sends (the platform's own beacon still sends them).
  await page.addInitScript(() => {
    const w = window as unknown as { __beacons: { url: string; type: string }[] };
    w.__beacons = [];
    const original = navigator.sendBeacon.bind(navigator);
    navigator.sendBeacon = (url: string | URL, data?: BodyInit | null) => {
      w.__beacons.push({ url: String(url), type: data instanceof Blob ? data.type : typeof data });
      return original(url, data);
    };
  });
  await openApp(page);
  const run = `beacon-${Date.now()}`;
  const queue = (n: string[]) =>
    page.evaluate(
      ({ run, n }) => {
        const q = (window as unknown as { __tunevaraTracking: TrackingHandle }).__tunevaraTracking;
        for (const id of n) q.track('track_played', { salonId: 'e2e-salon', trackId: 4, metadata: { run, n: id } });
      },
      { run, n },
    );

  // The page-hide event, as the webview fires it when the window goes away.
  await queue(['a', 'b', 'c']);
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false })));
  const beacons = await page.evaluate(() => (window as unknown as { __beacons: { url: string; type: string }[] }).__beacons);
  expect(beacons.filter((b) => b.url === `${devservice.url}/api/tracking/events`)).toEqual([
    { url: `${devservice.url}/api/tracking/events`, type: 'application/json' },
  ]);
  await expect.poll(async () => marked(await devservice.trackingEvents(), run)).toEqual(['a', 'b', 'c']);

  // A real departure: the records arrive well before the 10 s timer could have sent them.
  await queue(['d', 'e']);
  const queuedAt = Date.now();
  await page.goto('about:blank');
  await expect.poll(async () => marked(await devservice.trackingEvents(), run), { timeout: 8_000 }).toEqual(['a', 'b', 'c', 'd', 'e']);
  expect(Date.now() - queuedAt).toBeLessThan(9_000);
});
