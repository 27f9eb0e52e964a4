// Music all day with nobody watching: a slot's playlist plays for the whole slot,
// an hour the grid calls "Silence" is silent and the next painted hour brings the
// music back, and smart mode goes on for ever with the service unreachable.
import { expect, test, type Page } from '@playwright/test';
import { audibleChromium, routeToneAudio, seedPlayer, storedPlayerState } from './support/player-audio';
import { audioIsRunning } from './support/home-fixtures';

test.use(audibleChromium);

const pauseButton = (page: Page) => page.getByRole('button', { name: /^Mettre en pause : / }).first();
const playButton = (page: Page) => page.getByRole('button', { name: /^Lire : / }).first();

/** Counts every change of the current entry (a new track, or the same track again at another index). */
async function countTrackChanges(page: Page): Promise<void> {
  await page.waitForFunction(() => !!(window as unknown as { __player?: unknown }).__player);
  await page.evaluate(() => {
    const w = window as unknown as { __changes: number; __player: { player: { subscribe(cb: (s: Record<string, unknown>, p: Record<string, unknown>) => void): void } } };
    w.__changes = 0;
    w.__player.player.subscribe((s, p) => {
      const key = (x: Record<string, unknown>) => `${(x.currentTrack as { id?: number } | null)?.id}|${x.currentTrackIndex}|${(x.playlist as unknown[]).length}`;
      if (key(s) !== key(p)) w.__changes++;
    });
  });
}
const trackChanges = (page: Page) => page.evaluate(() => (window as unknown as { __changes: number }).__changes);

async function seedKeys(page: Page, values: Record<string, unknown>): Promise<void> {
  await page.addInitScript((v) => {
    if (sessionStorage.getItem('__unattended-seeded')) return;
    sessionStorage.setItem('__unattended-seeded', '1');
    for (const [key, value] of Object.entries(v)) localStorage.setItem(key, JSON.stringify(value));
  }, values);
}

test('a two-hour slot plays to its end, the empty hour after it is silent, the next painted hour carries on', async ({ page }) => {
  test.setTimeout(120_000);
  await routeToneAudio(page, 4);
  await seedPlayer(page, { trackIds: [1], crossfade: 1 });
  const grid = { '10:00': 'zen-wellness', '11:00': 'zen-wellness', '13:00': 'zen-wellness' };
  await seedKeys(page, {
    'tunevara:schedule-v1': { _v: 1, engineState: 'armed', lastLaunchedAt: 1, sets: [{ id: 'week', days: [0, 1, 2, 3, 4, 5, 6], grid, createdAt: 1, updatedAt: 1 }] },
  });
  await page.clock.install({ time: new Date('2026-12-14T09:59:55+01:00') }); // Monday, Paris
  await page.goto('/');
  await countTrackChanges(page);

  // 10:00: the slot starts its three-track playlist (4 s tone tracks here).
  await expect(pauseButton(page)).toBeVisible({ timeout: 20_000 });
  expect((await storedPlayerState(page))?.playlist.map((t) => t.id)).toEqual([4, 5, 11]);
  // Past its last track the playlist starts again instead of ending.
  await expect.poll(() => trackChanges(page), { timeout: 40_000 }).toBeGreaterThanOrEqual(5);
  await expect(pauseButton(page)).toBeVisible();
  expect(await audioIsRunning(page)).toBe(true);

  // 11:59:58, the end of the two-hour slot: still playing.
  await page.clock.fastForward('01:59:50');
  await expect.poll(() => audioIsRunning(page), { timeout: 15_000 }).toBe(true);
  await expect(pauseButton(page)).toBeVisible();

  // 12:00, an empty cell: the music fades out and pauses.
  await page.clock.fastForward('00:00:10');
  await expect(playButton(page)).toBeVisible({ timeout: 15_000 });
  expect(await audioIsRunning(page)).toBe(false);
  const paused = await storedPlayerState(page);

  // 13:00, the same playlist again: it carries on where it paused.
  await page.clock.fastForward('01:00:00');
  await expect(pauseButton(page)).toBeVisible({ timeout: 15_000 });
  await expect.poll(() => audioIsRunning(page), { timeout: 15_000 }).toBe(true);
  const resumed = await storedPlayerState(page);
  expect(resumed?.playlist.map((t) => t.id)).toEqual(paused?.playlist.map((t) => t.id));

  // The grid says what happens.
  await page.getByRole('link', { name: 'Programmation' }).first().click();
  await expect(page.getByRole('gridcell', { name: 'Lun 12:00 — Silence' })).toBeVisible();
  await expect(page.getByText('Un créneau vide (« Silence ») coupe la musique en fondu')).toBeVisible();
});

test('smart mode with the service unreachable goes on through 25 track ends', async ({ page }) => {
  test.setTimeout(180_000);
  await page.context().route(/^http:\/\/127\.0\.0\.1:8787\//, (route) => route.abort('connectionrefused'));
  await routeToneAudio(page, 2);
  await seedPlayer(page, { trackIds: [1, 2, 3], crossfade: 0.5 });
  await seedKeys(page, { 'tunevara:player-modes': { state: { mode: 'smart', repeat: 'off' }, version: 0 } });
  await page.goto('/');
  await countTrackChanges(page);
  await playButton(page).click();
  await expect(pauseButton(page)).toBeVisible();

  await expect.poll(() => trackChanges(page), { timeout: 150_000, intervals: [1000] }).toBeGreaterThanOrEqual(25);
  await expect(pauseButton(page)).toBeVisible();
  expect(await audioIsRunning(page)).toBe(true);
  // More picks than the catalog holds: tracks came back once every one had played.
  const ids = (await storedPlayerState(page))!.playlist.map((t) => t.id);
  expect(ids.length).toBeGreaterThan(11);
  expect(new Set(ids).size).toBeLessThanOrEqual(11);
});
