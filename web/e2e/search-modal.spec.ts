import { expect, test } from '@playwright/test';
import { audioIsRunning, seedReturningShop, storedPlayer } from './support/home-fixtures';

test.describe('global search dialog', () => {
  test.beforeEach(async ({ page }) => {
    await seedReturningShop(page);
  });

  test('Ctrl+K, "bossa", Enter plays the track alone', async ({ page }) => {
    await page.goto('/playlists');
    await page.keyboard.press('Control+k');
    const dialog = page.getByRole('dialog', { name: 'Recherche' });
    await expect(dialog).toBeVisible();
    const input = dialog.getByPlaceholder('Rechercher tracks, playlists, genres...');
    await expect(input).toBeFocused();
    await expect(dialog.getByText('Tapez pour rechercher...')).toBeVisible();

    await input.pressSequentially('bossa');
    const list = dialog.getByRole('listbox', { name: 'Recherche globale' });
    await expect(list.getByRole('option').first()).toHaveText('🎵 Bossa do Sol — Tunevara AI');
    await expect(list.getByRole('option', { name: '🎼 Bossa Nova' })).toBeVisible();
    await page.keyboard.press('Enter');

    await expect(dialog).toBeHidden();
    await expect.poll(async () => (await storedPlayer(page))?.currentTrack?.id).toBe(3);
    expect((await storedPlayer(page))!.playlist.map((t) => t.id)).toEqual([3]);
    await expect.poll(() => audioIsRunning(page)).toBe(true);

    // Opening it again shows an empty field.
    await page.keyboard.press('Control+k');
    await expect(page.getByRole('dialog', { name: 'Recherche' })).toBeVisible();
    await expect(page.getByPlaceholder('Rechercher tracks, playlists, genres...')).toHaveValue('');
    // …whichever way it was closed.
    await page.getByPlaceholder('Rechercher tracks, playlists, genres...').pressSequentially('lounge');
    await page.keyboard.press('Control+k');
    await expect(page.getByRole('dialog', { name: 'Recherche' })).toBeHidden();
    await page.keyboard.press('Control+k');
    await expect(page.getByPlaceholder('Rechercher tracks, playlists, genres...')).toHaveValue('');
    await expect(page.getByText('Tapez pour rechercher...')).toBeVisible();
  });

  test('arrows move to a playlist, Enter opens it; genres open the explorer; Escape closes', async ({ page }) => {
    await page.goto('/');
    await page.keyboard.press('Control+k');
    const dialog = page.getByRole('dialog', { name: 'Recherche' });
    await dialog.getByRole('combobox').pressSequentially('Rooftop');
    await expect(dialog.getByRole('group', { name: 'Playlists' }).getByRole('option')).toHaveText([
      '📀 Rooftop Sunset',
      '📀 Rooftop Pool',
    ]);
    // no track matches: the first option is the first playlist; Down goes to the second
    const options = dialog.getByRole('group', { name: 'Playlists' }).getByRole('option');
    await expect(options.first()).toHaveAttribute('aria-selected', 'true');
    await page.keyboard.press('ArrowDown');
    await expect(options.nth(1)).toHaveAttribute('aria-selected', 'true');
    await page.keyboard.press('Enter');
    await expect(page).toHaveURL('/playlist/hotel-rooftop-pool');
    await expect(page.getByRole('heading', { level: 1, name: 'Rooftop Pool' })).toBeVisible();

    await page.keyboard.press('Control+k');
    await page.getByRole('combobox').pressSequentially('deep house');
    await page.getByRole('option', { name: '🎼 Deep House' }).click();
    await expect(page).toHaveURL('/explorer?genre=deep-house');

    await page.keyboard.press('Control+k');
    await page.getByRole('combobox').pressSequentially('zzzz');
    await expect(page.getByText('Aucun résultat pour "zzzz"')).toBeVisible();
    await page.keyboard.press('Escape');
    await expect(page.getByRole('dialog', { name: 'Recherche' })).toBeHidden();
  });

  test('a click outside the panel closes it', async ({ page }) => {
    await page.goto('/');
    await page.keyboard.press('Control+k');
    await expect(page.getByRole('dialog', { name: 'Recherche' })).toBeVisible();
    await expect(page.getByPlaceholder('Rechercher tracks, playlists, genres...')).toBeFocused();
    // The outside-click watch is armed a task after the dialog mounts; on a busy
    // machine a click can come before it, so click again until it closes.
    await expect(async () => {
      await page.mouse.click(8, 8);
      await expect(page.getByRole('dialog', { name: 'Recherche' })).toBeHidden({ timeout: 1000 });
    }).toPass();
  });
});
