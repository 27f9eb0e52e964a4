import { expect, test, type Page } from '@playwright/test';
import {
  audibleChromium,
  decks,
  engineState,
  playerAction,
  routeToneAudio,
  seedPlayer,
  storedPlayerState,
} from './support/player-audio';

test.use(audibleChromium);

const playBtn = (page: Page, title: string) => page.getByRole('button', { name: `Lire : ${title}` });
const pauseBtn = (page: Page, title: string) => page.getByRole('button', { name: `Mettre en pause : ${title}` });
const activeDeck = async (page: Page) => (await decks(page)).find((d) => !d.paused);

test.describe('player', () => {
  test('a list plays on by itself through an equal-power crossfade, decks swapping roles', async ({ page }) => {
    test.setTimeout(90_000);
    await routeToneAudio(page, 9);
    await seedPlayer(page, { trackIds: [1, 2, 3], crossfade: 1 });
    await page.goto('/');
    await playBtn(page, 'Café du Matin').click();
    await expect(pauseBtn(page, 'Café du Matin')).toBeVisible();

    // Inside the fade both decks sound, on gains of equal power.
    await expect
      .poll(async () => {
        const s = await engineState(page);
        return s.crossfading && s.gainA > 0.2 && s.gainB > 0.2;
      }, { timeout: 15_000, intervals: [20] })
      .toBe(true);
    const both = await decks(page);
    expect(both.filter((d) => !d.paused)).toHaveLength(2);
    const mid = await engineState(page);
    expect(mid.activeIndex).toBe(1); // roles swap as the fade starts
    expect(mid.gainA ** 2 + mid.gainB ** 2).toBeGreaterThan(0.8);

    // After the fade: the next track is current, the outgoing deck stopped and silent.
    await expect(pauseBtn(page, 'Dîner aux Chandelles')).toBeVisible({ timeout: 5_000 });
    await expect.poll(async () => (await engineState(page)).crossfading).toBe(false);
    const after = await engineState(page);
    expect(after).toMatchObject({ activeIndex: 1, gainA: 0 });
    expect(after.gainB).toBeCloseTo(1, 3);
    const [a, b] = await decks(page);
    expect(a.paused).toBe(true);
    expect(b.paused).toBe(false);
    expect(b.file).toBe('/audio/lounge_dinner.mp3');
    expect((await storedPlayerState(page))?.currentTrack?.id).toBe(2);

    // And the next hand-over runs the other way.
    await expect(pauseBtn(page, 'Bossa do Sol')).toBeVisible({ timeout: 15_000 });
    expect((await engineState(page)).activeIndex).toBe(0);
  });

  test('next, previous, modes, repeat and the queue', async ({ page }) => {
    await routeToneAudio(page, 20);
    await seedPlayer(page, { trackIds: [1, 2, 3] });
    await page.goto('/');
    await playBtn(page, 'Café du Matin').click();
    await page.getByRole('button', { name: 'Piste suivante' }).click();
    await expect(pauseBtn(page, 'Dîner aux Chandelles')).toBeVisible();
    await expect.poll(async () => (await activeDeck(page))?.file).toBe('/audio/lounge_dinner.mp3');
    // Previous within the first 3 s goes back one entry.
    await page.getByRole('button', { name: 'Piste précédente' }).click();
    await expect(pauseBtn(page, 'Café du Matin')).toBeVisible();

    const repeat = page.locator('.player-repeat-btn');
    for (const label of ['Répéter la playlist', 'Répéter cette piste', 'Répétition désactivée']) {
      await repeat.click();
      await expect(repeat).toHaveAttribute('aria-label', label);
    }
    await expect(repeat).toHaveAttribute('aria-pressed', 'false');
    const mode = page.locator('.player-mode-btn');
    for (const label of ['Lecture aléatoire', 'Lecture intelligente', "Lecture dans l'ordre"]) {
      await mode.click();
      await expect(mode).toHaveAttribute('aria-label', label);
    }

    // A queued track plays next, inserted right after the current entry.
    await playerAction(page, 'addToQueue', 4);
    await page.getByRole('button', { name: 'Piste suivante' }).click();
    await expect(pauseBtn(page, 'Zen Garden')).toBeVisible();
    expect((await storedPlayerState(page))?.playlist.map((t) => t.id)).toEqual([1, 4, 2, 3]);
    await page.getByRole('button', { name: 'Piste suivante' }).click();
    await expect(pauseBtn(page, 'Dîner aux Chandelles')).toBeVisible();

    // The add menu queues the current track and confirms it.
    await page.getByRole('button', { name: 'Ajouter à une playlist' }).click();
    await page.getByRole('menuitem', { name: "Ajouter à la file d'attente" }).click();
    await expect(page.getByText('Ajoutée à la file')).toBeVisible();
  });

  test('shuffle of two tracks always changes track; repeat one restarts without a crossfade', async ({ page }) => {
    test.setTimeout(60_000);
    await routeToneAudio(page, 20, { 'lounge_dinner.mp3': 3 });
    await seedPlayer(page, { trackIds: [1, 2] });
    await page.goto('/');
    await playBtn(page, 'Café du Matin').click();
    await page.locator('.player-mode-btn').click();
    await expect(page.locator('.player-mode-btn')).toHaveAttribute('aria-label', 'Lecture aléatoire');
    const titles = ['Dîner aux Chandelles', 'Café du Matin', 'Dîner aux Chandelles'];
    for (const t of titles) {
      await page.getByRole('button', { name: 'Piste suivante' }).click();
      await expect(pauseBtn(page, t)).toBeVisible();
    }
    // Back to in-order, repeat one on the 3 s track: it starts again, the other deck stays idle.
    await page.locator('.player-mode-btn').click();
    await page.locator('.player-mode-btn').click();
    await page.locator('.player-repeat-btn').click();
    await page.locator('.player-repeat-btn').click();
    await expect(page.locator('.player-repeat-btn')).toHaveAttribute('aria-label', 'Répéter cette piste');
    const deckOf = async () => (await activeDeck(page))?.deck;
    const deck = await deckOf();
    await page.waitForTimeout(4_500);
    await expect(pauseBtn(page, 'Dîner aux Chandelles')).toBeVisible();
    expect(await deckOf()).toBe(deck);
    expect((await decks(page)).filter((d) => !d.paused)).toHaveLength(1);
  });

  test('a restart restores the track paused at its saved position; the first play resumes there', async ({ page }) => {
    await routeToneAudio(page, 20);
    await seedPlayer(page, { trackIds: [1, 2, 3], index: 1, currentTime: 6.5 });
    await page.goto('/');
    await expect(playBtn(page, 'Dîner aux Chandelles')).toBeVisible();
    await expect.poll(async () => (await decks(page))[0]?.time ?? 0).toBeCloseTo(6.5, 1);
    expect((await decks(page)).every((d) => d.paused)).toBe(true);
    await page.waitForTimeout(500);
    expect((await decks(page))[0].paused).toBe(true); // nothing sounds before a play request

    await playBtn(page, 'Dîner aux Chandelles').click();
    await expect.poll(async () => (await activeDeck(page))?.time ?? 0).toBeGreaterThan(6.8);
    const t = (await activeDeck(page))!.time;
    expect(t).toBeLessThan(9);
    await pauseBtn(page, 'Dîner aux Chandelles').click();
    const saved = (await storedPlayerState(page))!.currentTime;
    expect(saved).toBeGreaterThan(6.5);

    await page.reload();
    await expect(playBtn(page, 'Dîner aux Chandelles')).toBeVisible();
    await expect.poll(async () => (await decks(page))[0]?.time ?? 0).toBeCloseTo(saved, 1);
  });

  test('the tray relay flips playback', async ({ page }) => {
    await routeToneAudio(page, 20);
    await seedPlayer(page, { trackIds: [3] });
    await page.goto('/');
    await expect(playBtn(page, 'Bossa do Sol')).toBeVisible();
    const tray = () => page.evaluate(() => window.dispatchEvent(new Event('tunevara:tray-toggle-playback')));
    await tray();
    await expect(pauseBtn(page, 'Bossa do Sol')).toBeVisible();
    await expect.poll(async () => !!(await activeDeck(page))).toBe(true);
    await tray();
    await expect(playBtn(page, 'Bossa do Sol')).toBeVisible();
    await expect.poll(async () => (await decks(page)).every((d) => d.paused)).toBe(true);
  });

  test('keyboard: Space, m, k, Escape and Ctrl+K', async ({ page }) => {
    await routeToneAudio(page, 20);
    await seedPlayer(page, { trackIds: [1, 2] });
    await page.goto('/');
    await expect(playBtn(page, 'Café du Matin')).toBeVisible();
    await page.locator('body').click({ position: { x: 5, y: 5 } });
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press('Space');
    await expect(pauseBtn(page, 'Café du Matin')).toBeVisible();
    // Space on a focused button activates that button only.
    await pauseBtn(page, 'Café du Matin').focus();
    await page.keyboard.press('Space');
    await expect(playBtn(page, 'Café du Matin')).toBeVisible();
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press('Space');
    await expect(pauseBtn(page, 'Café du Matin')).toBeVisible();

    const volume = page.getByRole('slider', { name: 'Volume' });
    await page.keyboard.press('m');
    await expect(volume).toHaveValue('0');
    await page.keyboard.press('m');
    await expect(volume).toHaveValue('0.7');

    await page.keyboard.press('k');
    await expect(page).toHaveURL(/\/kiosk$/);
    await expect(page.locator('.kiosk-title')).toHaveText('Café du Matin');
    await page.keyboard.press('Escape');
    await expect(page).toHaveURL(/\/$/);

    const searchOpen = () =>
      page.evaluate(() => (window as unknown as { __player: { ui: { getState(): { searchOpen: boolean } } } }).__player.ui.getState().searchOpen);
    await page.keyboard.press('Control+k');
    await expect.poll(searchOpen).toBe(true);
    await page.keyboard.press('Control+k');
    await expect.poll(searchOpen).toBe(false);
    await expect(page.getByRole('dialog', { name: 'Recherche' })).toHaveCount(0);
    // Typing in a text field never triggers the single-key shortcuts.
    await page.evaluate(() => {
      const input = document.createElement('input');
      input.id = 'typing-probe';
      document.body.appendChild(input);
    });
    await page.locator('#typing-probe').focus();
    await expect(page.locator('#typing-probe')).toBeFocused();
    await page.keyboard.type('k m ');
    await expect(page.locator('#typing-probe')).toHaveValue('k m ');
    await expect(page).not.toHaveURL(/kiosk/);
    await expect(page.locator('.volume-slider')).toHaveValue('0.7');
    await expect(pauseBtn(page, 'Café du Matin')).toBeAttached();
  });

  test('kiosk keeps playing with the bar hidden', async ({ page }) => {
    await routeToneAudio(page, 30);
    await seedPlayer(page, { trackIds: [5] });
    await page.goto('/');
    await playBtn(page, 'Soft Afternoon').click();
    // Navigate inside the app (a full reload would restart the page).
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press('k');
    await expect(page.locator('.kiosk')).toBeVisible();
    await expect(page.locator('.kiosk-title')).toHaveText('Soft Afternoon');
    await expect(page.locator('.player')).toBeHidden();
    const t0 = (await activeDeck(page))!.time;
    await expect.poll(async () => (await activeDeck(page))?.time ?? 0).toBeGreaterThan(t0 + 0.5);
    await page.getByRole('button', { name: 'Quitter le mode TV' }).click();
    await expect(page.locator('.player')).toBeVisible();
    await expect(pauseBtn(page, 'Soft Afternoon')).toBeVisible();
  });

  test('queue drawer: reorder by keyboard, remove, and play from the queue', async ({ page }) => {
    await routeToneAudio(page, 30);
    await seedPlayer(page, { trackIds: [1, 2] });
    await page.goto('/');
    await playBtn(page, 'Café du Matin').click();
    await playerAction(page, 'addToQueueEnd', 3);
    await playerAction(page, 'addToQueueEnd', 4);
    await playerAction(page, 'addToQueueEnd', 5);
    await page.getByRole('button', { name: 'Ouvrir la file de lecture' }).click();
    const drawer = page.getByRole('complementary', { name: 'File de lecture' });
    await expect(drawer).toBeVisible();
    await expect(drawer.getByText('3 morceaux à venir')).toBeVisible();
    await expect(page.locator('body')).toHaveClass(/queue-open/);
    await expect(drawer.getByText('Depuis la playlist')).toBeVisible();

    // Move "Bossa do Sol" one place down with the keyboard.
    const grip = drawer.locator('.queue-row', { hasText: 'Bossa do Sol' }).getByRole('button', { name: 'Réorganiser' });
    await grip.focus();
    // dnd-kit measures between key presses: give it a frame or two each time.
    await page.keyboard.press('Space');
    await page.waitForTimeout(150);
    await page.keyboard.press('ArrowDown');
    await page.waitForTimeout(300);
    await page.keyboard.press('Space');
    await expect
      .poll(() => drawer.locator('.queue-list').first().locator('.queue-row-title').allTextContents())
      .toEqual(['Zen Garden', 'Bossa do Sol', 'Soft Afternoon']);

    // Start the second entry: it and the rest of the queue become the list.
    await drawer.getByRole('button', { name: 'Lire Bossa do Sol maintenant' }).click();
    await expect(pauseBtn(page, 'Bossa do Sol')).toBeVisible();
    expect((await storedPlayerState(page))?.playlist.map((t) => t.id)).toEqual([3, 5]);
    await expect(drawer.getByText('1 morceau à venir')).toBeVisible();

    await drawer.getByRole('button', { name: 'Retirer Soft Afternoon de la file' }).click();
    await expect(drawer.getByText('Track retirée de la file')).toBeVisible();
    await expect(drawer.getByText('Aucun morceau en attente')).toBeVisible();
    await drawer.getByRole('button', { name: 'Fermer la file de lecture' }).click();
    await expect(drawer).toBeHidden();
  });

  test('a login start resumes what was playing at the last exit, unless the setting is off', async ({ page }) => {
    await routeToneAudio(page, 30);
    await seedPlayer(page, { trackIds: [2, 3] });
    await page.goto('/');
    await playBtn(page, 'Dîner aux Chandelles').click();
    await expect(pauseBtn(page, 'Dîner aux Chandelles')).toBeVisible();
    await page.reload(); // the app was left playing
    await expect(playBtn(page, 'Dîner aux Chandelles')).toBeVisible();
    const boot = () => page.evaluate(() => window.dispatchEvent(new Event('tunevara:autoresume-boot')));
    await boot();
    await expect(pauseBtn(page, 'Dîner aux Chandelles')).toBeVisible();
    await expect.poll(async () => !!(await activeDeck(page))).toBe(true);

    await page.evaluate(() => localStorage.setItem('tunevara:settings', JSON.stringify({ crossfadeDuration: 1, resumePlaybackOnLogin: false })));
    await page.reload();
    await boot();
    await page.waitForTimeout(500);
    await expect(playBtn(page, 'Dîner aux Chandelles')).toBeVisible();

    // Paused by the user before the exit: nothing to resume.
    await page.evaluate(() => localStorage.setItem('tunevara:settings', JSON.stringify({ crossfadeDuration: 1 })));
    await page.reload();
    await boot();
    await expect(pauseBtn(page, 'Dîner aux Chandelles')).toBeVisible();
    await pauseBtn(page, 'Dîner aux Chandelles').click();
    await page.reload();
    await boot();
    await page.waitForTimeout(500);
    await expect(playBtn(page, 'Dîner aux Chandelles')).toBeVisible();
  });

  test('the mini player takes over below 768 px without interrupting playback', async ({ page }) => {
    await routeToneAudio(page, 30);
    await seedPlayer(page, { trackIds: [4] });
    await page.setViewportSize({ width: 768, height: 800 });
    await page.goto('/');
    await playBtn(page, 'Zen Garden').click();
    await expect(page.locator('.player')).toBeVisible();
    await page.setViewportSize({ width: 767, height: 800 });
    const mini = page.getByRole('button', { name: 'Plein écran — Zen Garden' });
    await expect(mini).toBeVisible();
    await expect(page.locator('.player')).toHaveCount(0);
    const t0 = (await activeDeck(page))!.time;
    await expect.poll(async () => (await activeDeck(page))?.time ?? 0).toBeGreaterThan(t0 + 0.3);
    await page.getByRole('button', { name: 'Pause', exact: true }).click();
    await expect(page.getByRole('button', { name: 'Lecture', exact: true })).toBeVisible();
    await mini.press('Enter');
    await expect(page.getByRole('dialog', { name: 'Lecture en cours : Zen Garden' })).toBeVisible();
  });
});
