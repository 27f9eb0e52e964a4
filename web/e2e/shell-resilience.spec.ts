// Nothing a screen or a stored value does stops the music: a screen whose code
// fails to load stays in its screen, malformed stored values do not keep the app
// from starting, and a save that fails says so and keeps the change.
import { expect, test, type Page } from '@playwright/test';
import { quietService } from './shell-support';
import { audibleChromium, decks, routeToneAudio, seedPlayer } from './support/player-audio';

test.use(audibleChromium);

const SAVE_FAILED =
  "Modification non enregistrée : l'espace de stockage de l'application est plein ou indisponible. Elle reste active jusqu'à la fermeture de l'application.";

const playBtn = (page: Page, title: string) => page.getByRole('button', { name: `Lire : ${title}` }).first();
const pauseBtn = (page: Page, title: string) => page.getByRole('button', { name: `Mettre en pause : ${title}` }).first();

/** Position of the deck that plays, or -1 when none plays. */
async function playingTime(page: Page): Promise<number> {
  const playing = (await decks(page)).find((d) => !d.paused);
  return playing ? playing.time : -1;
}

/** The music is heard now and keeps going: a deck plays and its clock moves on. */
async function expectMusicGoesOn(page: Page): Promise<void> {
  await expect.poll(() => playingTime(page)).toBeGreaterThan(0);
  const from = await playingTime(page);
  await expect.poll(() => playingTime(page), { timeout: 15_000 }).toBeGreaterThan(from + 1);
  expect(await page.locator('audio[data-deck]').count()).toBe(2);
}

/** Values written before the app's first script runs (once per test, not on reload). */
async function seedRaw(page: Page, values: Record<string, string>): Promise<void> {
  await page.addInitScript((seed) => {
    if (sessionStorage.getItem('__raw-seeded')) return;
    sessionStorage.setItem('__raw-seeded', '1');
    for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
  }, values);
}

test.beforeEach(async ({ page }) => {
  await quietService(page);
  await routeToneAudio(page, 60);
});

test('a screen whose code fails to load stays in its screen: the music, the player and the sidebar go on', async ({ page }) => {
  await seedPlayer(page, { trackIds: [1, 2, 3] });
  await page.route(/\/assets\/ScheduleView-[^/]*\.js$/, (route) => route.abort('failed'));
  await page.goto('/');
  await playBtn(page, 'Café du Matin').click();
  await expectMusicGoesOn(page);

  const sidebar = page.locator('aside.sidebar');
  await sidebar.getByRole('link', { name: 'Programmation' }).click();
  const main = page.locator('main#main');
  const card = main.getByRole('alert');
  await expect(card.getByRole('heading', { name: 'Oups, une erreur est survenue' })).toBeVisible();
  await expect(card.getByRole('button', { name: "Recharger l'application" })).toBeVisible();
  await expect(card.getByRole('button', { name: 'Continuer (peut être instable)' })).toBeVisible();
  // Only the content area: the shell, the player bar and the music are untouched.
  await expect(page.getByRole('alert').filter({ hasText: 'Oups' })).toHaveCount(1);
  await expect(sidebar.getByRole('navigation', { name: 'Navigation principale' })).toBeVisible();
  await expect(pauseBtn(page, 'Café du Matin')).toBeVisible();
  await expectMusicGoesOn(page);

  // Another route works and clears the error.
  await sidebar.getByRole('link', { name: 'Ma bibliothèque' }).click();
  await expect(page).toHaveURL(/\/library$/);
  await expect(main.getByRole('alert')).toHaveCount(0);
  await expect(main.getByRole('tab').first()).toBeVisible();
  await expectMusicGoesOn(page);
});

test('malformed values in several keys: the app starts on its home screen and plays', async ({ page }) => {
  await seedPlayer(page, { trackIds: [1, 2, 3] });
  await seedRaw(page, {
    'tunevara:settings': '{"accentColor":5,"theme":["dark"],"crossfadeDuration":"long","business":"Chez Lu"}',
    'tunevara:user-playlists': '[{"id":"pl-ok","name":"Terrasse","description":"","cover":null,"trackIds":[1,null],"createdAt":1},null,{"name":7}]',
    'tunevara:player': '{"state":{"currentTrack":{"id":1},"playlist":[{"id":1},null,{"id":2},"x",{"id":3}],"currentTrackIndex":0,"volume":"fort"},"version":0}',
    'tunevara:ui': '{"state":{"currentPlaylist":[1,2]},"version":0}',
    'tunevara:business': '{"state":{"businessType":{"a":1},"moods":"chill"},"version":0}',
    'tunevara:liked': '{"1":true}',
    'tunevara:liked-playlists': 'null',
    'tunevara:schedule-v1': '{"_v":1,"sets":[null,{"id":"s","days":"lundi","grid":[1]}],"engineState":7}',
    'tunevara:history': '[{"trackId":"un"},{"trackId":2,"playedAt":1}]',
    'tunevara:local-zones': '[null,{"id":4}]',
    'tunevara:eq-bands': '"plat"',
    'tunevara:player-modes': '{"state":{"mode":3,"repeat":null},"version":0}',
    'tunevara:recent-searches': '{oops',
    'tunevara:sav-conversations': '[{"id":"c"}]',
  });
  await page.goto('/');

  await expect(page.getByRole('alert').filter({ hasText: 'Oups' })).toHaveCount(0);
  await expect(page).toHaveURL(/\/$/);
  const sidebar = page.locator('aside.sidebar');
  await expect(sidebar.getByRole('link', { name: /Terrasse/ })).toBeVisible();
  await expect(page.locator('html')).toHaveCSS('--accent', '#e8a87c');
  await playBtn(page, 'Café du Matin').click();
  await expectMusicGoesOn(page);

  // The originals are kept aside, the mended values took their place.
  const stored = await page.evaluate(() => ({
    settingsAside: localStorage.getItem('tunevara:unreadable:tunevara:settings'),
    playlists: JSON.parse(localStorage.getItem('tunevara:user-playlists') ?? 'null'),
  }));
  expect(stored.settingsAside).toContain('"accentColor":5');
  expect(stored.playlists).toEqual([
    { id: 'pl-ok', name: 'Terrasse', description: '', cover: null, trackIds: [1], createdAt: 1 },
  ]);
});

test('a save that fails says so once, and the new playlist stays for the run', async ({ page }) => {
  await seedPlayer(page, { trackIds: [1, 2, 3] });
  // The device's storage refuses the user playlists (full); every other key still saves.
  await page.addInitScript(() => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (this: Storage, key: string, value: string) {
      if (key === 'tunevara:user-playlists') throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return setItem.call(this, key, value);
    };
  });
  await page.goto('/');
  await playBtn(page, 'Café du Matin').click();

  const sidebar = page.locator('aside.sidebar');
  for (const name of ['Terrasse', 'Salle']) {
    await sidebar.getByRole('button', { name: 'Créer une nouvelle playlist' }).click();
    const field = sidebar.getByRole('textbox', { name: 'Nom de la nouvelle playlist' });
    await field.fill(name);
    await field.press('Enter');
    await expect(sidebar.getByRole('link', { name: new RegExp(name) })).toBeVisible();
  }
  // One notice for the burst, not one per playlist.
  await expect(page.getByText(SAVE_FAILED)).toHaveCount(1);
  await expect(page.getByText(SAVE_FAILED)).toBeVisible();
  // The rest of the app saves as before, and the music went on.
  await expectMusicGoesOn(page);
  expect(await page.evaluate(() => localStorage.getItem('tunevara:player'))).toContain('"wasPlaying":true');
});
