import { expect, test } from '@playwright/test';
import { audioIsRunning, seedReturningShop, storedHistory, storedPlayer } from './support/home-fixtures';

test.describe('home screen playback', () => {
  test.beforeEach(async ({ page }) => {
    await seedReturningShop(page);
  });

  test('a playlist of the home row plays and moves on to its next track by itself', async ({ page }) => {
    test.setTimeout(120_000);
    await page.goto('/');
    const card = page.locator('.home-playlist-card').first();
    const name = (await card.locator('.home-playlist-name').textContent())!;
    await card.hover();
    await card.getByRole('button', { name: `Lecture ${name}` }).click();

    // The playlist screen opens on the playlist…
    await expect(page).toHaveURL(/\/playlist\//);
    await expect(page.getByRole('heading', { level: 1, name })).toBeVisible();
    // …and its chain starts at its first track.
    await expect.poll(async () => (await storedPlayer(page))?.currentTrackIndex).toBe(0);
    const started = (await storedPlayer(page))!;
    expect(started.playlist.length).toBeGreaterThan(1);
    expect(started.currentTrack?.id).toBe(started.playlist[0].id);
    await expect.poll(() => audioIsRunning(page)).toBe(true);

    // Bring the playing deck close to its end: the player fades into the next track alone.
    await page.evaluate(() => {
      const deck = [...document.querySelectorAll('audio')].find((a) => !a.paused)!;
      deck.currentTime = Math.max(0, deck.duration - 6);
    });
    await expect
      .poll(async () => (await storedPlayer(page))?.currentTrack?.id, { timeout: 30_000 })
      .toBe(started.playlist[1].id);
    await expect.poll(() => audioIsRunning(page)).toBe(true);
    const history = await storedHistory(page);
    expect(history.slice(0, 2).map((h) => h.trackId)).toEqual([started.playlist[1].id, started.playlist[0].id]);
  });

  test('a row of "Derniers morceaux ajoutés" plays that track within the catalog list', async ({ page }) => {
    await page.goto('/');
    const section = page.getByRole('region', { name: 'Derniers morceaux ajoutés' });
    await expect(section.getByRole('button', { name: /^Lire / })).toHaveCount(8);
    await section.getByRole('button', { name: 'Lire Bossa do Sol — Tunevara AI' }).click();

    await expect.poll(async () => (await storedPlayer(page))?.currentTrack?.id).toBe(3);
    const player = (await storedPlayer(page))!;
    expect(player.currentTrackIndex).toBe(2);
    expect(player.playlist.map((t) => t.id)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]);
    await expect.poll(() => audioIsRunning(page)).toBe(true);
    expect((await storedHistory(page))[0].trackId).toBe(3);
    await expect(section.getByRole('button', { name: 'Lire Bossa do Sol — Tunevara AI' })).toHaveAttribute(
      'aria-current',
      'true',
    );
  });

  test('"Reprenez l\'écoute" puts the played playlists first and its ▶ plays them', async ({ page }) => {
    await seedReturningShop(page, {
      // Power Pulse and Late Night Groove were heard: "Movement" holds both.
      'tunevara:history': JSON.stringify([
        { trackId: 8, playedAt: Date.now() - 60_000 },
        { trackId: 9, playedAt: Date.now() - 120_000 },
      ]),
    });
    await page.goto('/');
    const shelf = page.locator('[data-tour="resume-listening"]');
    const open = shelf.getByRole('button', { name: /^Ouvrir / });
    await expect(open).toHaveCount(6);
    await expect(open.first()).toHaveAccessibleName('Ouvrir Movement');

    await shelf.getByRole('button', { name: 'Lecture Movement' }).click();
    await expect.poll(async () => (await storedPlayer(page))?.playlist.map((t) => t.id)).toEqual([8, 9, 10]);
    await expect(page).toHaveURL('/');

    await open.first().click();
    await expect(page).toHaveURL('/playlist/movement');
    await expect(page.getByRole('heading', { level: 1, name: 'Movement' })).toBeVisible();
  });

  test('business cards retitle and refill the playlist row; "Tout afficher" lists every playlist', async ({ page }) => {
    await page.goto('/');
    await expect(page.getByRole('heading', { name: 'Toutes les playlists' })).toBeVisible();
    await expect(page.locator('.home-playlist-card')).toHaveCount(12);

    await page.getByRole('button', { name: 'Café & Boulangerie' }).click();
    await expect(page.getByRole('heading', { name: 'Playlists pour votre café & boulangerie' })).toBeVisible();
    await expect(page.locator('.home-playlist-name')).toHaveText(['Morning Coffee', 'Modern Days', 'Zen Wellness']);

    await page.getByRole('button', { name: '✕ Voir toutes les playlists' }).click();
    await expect(page.locator('.home-playlist-card')).toHaveCount(12);

    await page.getByRole('button', { name: 'Salle de sport' }).click();
    await page.getByRole('button', { name: 'Salle de sport' }).click();
    await expect(page.getByRole('heading', { name: 'Toutes les playlists' })).toBeVisible();

    await page.getByRole('button', { name: 'Tout afficher' }).click();
    await expect(page).toHaveURL('/playlists');
    await expect(page.getByRole('heading', { level: 1, name: 'Toutes les playlists' })).toBeVisible();
    await expect(page.getByText('36 playlists', { exact: true })).toBeVisible();
  });
});

test('narrow screens carry the mobile style and keep every play button reachable', async ({ page }) => {
  await seedReturningShop(page);
  await page.setViewportSize({ width: 390, height: 844 });
  await page.goto('/');
  await expect(page.locator('.home-view')).toHaveClass(/is-mobile/);
  const play = page.locator('[data-tour="resume-listening"]').getByRole('button', { name: 'Lecture Morning Coffee' });
  await expect(play).toBeVisible();
  await play.click();
  await expect.poll(async () => (await storedPlayer(page))?.playlist.map((t) => t.id)).toEqual([1, 3, 5]);

  await page.setViewportSize({ width: 1280, height: 800 });
  await expect(page.locator('.home-view')).not.toHaveClass(/is-mobile/);
});
