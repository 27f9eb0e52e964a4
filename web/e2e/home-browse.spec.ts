import { expect, test } from '@playwright/test';
import { seedReturningShop, storedPlayer } from './support/home-fixtures';

test.describe('playlist list and track browser', () => {
  test('chips combine within and across groups; the count, the empty result and the reset', async ({ page }) => {
    const mine = [
      { id: 'u-1', name: 'Apéro du vendredi', description: '', cover: null, trackIds: [9, 3], createdAt: 1 },
      { id: 'u-2', name: 'Fermeture', description: '', cover: null, trackIds: [], createdAt: 2 },
    ];
    await seedReturningShop(page, { 'tunevara:user-playlists': JSON.stringify(mine) });
    await page.goto('/');
    await page.getByRole('button', { name: 'Tout afficher' }).click();
    const subtitle = page.locator('.browse-subtitle');
    await expect(subtitle).toHaveText('38 playlists');
    await expect(page.getByRole('heading', { name: 'Mes playlists' })).toBeVisible();
    await expect(page.getByRole('heading', { name: 'Catalogue' })).toBeVisible();
    await expect(page.getByText('Playlist personnelle')).toHaveCount(2);

    const genre = page.getByRole('group', { name: 'Genre' });
    await genre.getByRole('button', { name: 'Jazz', exact: true }).click();
    await genre.getByRole('button', { name: 'Lounge', exact: true }).click();
    await expect(page.getByRole('heading', { name: 'Mes playlists' })).toHaveCount(0);
    await expect(page.getByRole('heading', { name: 'Catalogue' })).toHaveCount(0);
    await expect.poll(() => page.locator('.browse-card-name').count()).toBeGreaterThan(10);

    await page.getByRole('group', { name: 'Type de commerce' }).getByRole('button', { name: 'Bar', exact: true }).click();
    await expect(page.locator('.browse-card-name')).toHaveText(['Soir Elegance', 'Jazz Club']);
    await expect(subtitle).toHaveText('2 playlists · filtrées');

    await page.getByRole('textbox', { name: 'Rechercher une playlist' }).fill('club');
    await expect(subtitle).toHaveText('1 playlist · filtrées');
    await page.getByRole('textbox', { name: 'Rechercher une playlist' }).fill('zzz');
    await expect(page.getByText('Aucune playlist ne correspond à vos filtres.')).toBeVisible();
    await page.getByRole('button', { name: 'Réinitialiser' }).click();
    await expect(subtitle).toHaveText('38 playlists');
    await expect(page.getByRole('textbox', { name: 'Rechercher une playlist' })).toHaveValue('');

    // a user playlist opens; a catalog card's ▶ plays its tracks in order
    await page.getByRole('button', { name: 'Apéro du vendredi Playlist personnelle' }).click();
    await expect(page).toHaveURL('/playlist/u-1');
    await expect(page.getByRole('heading', { level: 1, name: 'Apéro du vendredi' })).toBeVisible();
    await expect(page.locator('.playlist-summary')).toHaveText('2 morceaux · 3 min');
    await page.goBack();
    await page.getByRole('button', { name: 'Lecture Zen Wellness' }).click();
    await expect.poll(async () => (await storedPlayer(page))?.playlist.map((t) => t.id)).toEqual([4, 5, 11]);
    await page.getByRole('button', { name: 'Retour' }).click();
    await expect(page).toHaveURL('/');
  });

  test('the track browser filters by genre chip and text and plays within the filtered list', async ({ page }) => {
    await seedReturningShop(page);
    await page.goto('/browse');
    await expect(page.getByRole('heading', { level: 1, name: 'Explorer' })).toBeVisible();
    const genres = page.getByRole('group', { name: 'Genres' });
    await expect(genres.getByRole('button')).toHaveCount(22);
    await expect(genres.getByRole('button', { name: /Tout/ })).toHaveAttribute('aria-pressed', 'true');
    await expect(page.locator('.browse-track-card')).toHaveCount(11);

    await page.getByRole('textbox', { name: 'Rechercher un morceau, un genre' }).fill('jazz');
    await expect(page.locator('.browse-track-card .browse-card-name')).toHaveText(['Café du Matin']);
    await page.getByRole('textbox', { name: 'Rechercher un morceau, un genre' }).fill('');

    await genres.getByRole('button', { name: /Lounge/ }).click();
    await expect(page.locator('.browse-track-card .browse-card-name')).toHaveText(['Dîner aux Chandelles', 'Grand Hotel']);
    await page.locator('.browse-track-card').nth(1).click();
    await expect.poll(async () => (await storedPlayer(page))?.currentTrack?.id).toBe(7);
    const player = (await storedPlayer(page))!;
    expect(player.playlist.map((t) => t.id)).toEqual([2, 7]);
    expect(player.currentTrackIndex).toBe(1);

    await genres.getByRole('button', { name: /Synthwave/ }).click();
    await expect(page.getByText('Aucun morceau trouvé')).toBeVisible();
  });

  test('the playlist screen plays from a row with the keyboard', async ({ page }) => {
    await seedReturningShop(page);
    await page.goto('/playlist/cafe-matin');
    await expect(page.getByRole('heading', { level: 1, name: 'Café du Matin' })).toBeVisible();
    await expect(page.locator('.playlist-summary')).toHaveText('5 morceaux · 9 min');
    const rows = page.locator('.playlist-row');
    await expect(rows).toHaveCount(5);
    await rows.nth(2).focus();
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await storedPlayer(page))?.currentTrack?.id).toBe(3);
    expect((await storedPlayer(page))!.playlist.map((t) => t.id)).toEqual([1, 5, 3, 7, 11]);
    await page.getByRole('button', { name: "Lecture — mode Lecture dans l'ordre" }).click();
    await expect.poll(async () => (await storedPlayer(page))?.currentTrack?.id).toBe(1);
  });
});
