// The settings screen in a browser: preferences, reset, the equaliser's
// controls and stored form, and the player's incidents copied for support.
import { expect, test, type Page } from '@playwright/test';
import { seedPlayer } from './support/player-audio';

const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);

test.describe('settings screen', () => {
  test('sections in a browser, and a reset that keeps the equaliser', async ({ page }) => {
    await seedPlayer(page, { trackIds: [1] });
    await page.goto('/settings');
    await expect(page.getByRole('heading', { level: 1, name: 'Paramètres' })).toBeVisible();
    await expect(page.locator('.settings-section-title, .compliance-title')).toHaveText([
      'Apparence',
      'Audio',
      'Profil business',
      'Notifications',
      'Avancé',
      'Incidents de lecture',
      'Mon Certificat de diffusion',
      'Conformité AI Act',
    ]);
    await expect(page.getByTestId('autostart-toggle')).toHaveCount(0);

    await page.getByRole('button', { name: 'Couleur #10b981' }).click();
    await expect(page.getByRole('button', { name: 'Couleur #10b981' })).toHaveAttribute('aria-pressed', 'true');
    await page.getByLabel(/^Crossfade/).fill('7');
    await expect(page.getByText('Crossfade : 7s')).toBeVisible();
    await page.getByLabel('Type').selectOption('spa');
    await page.getByLabel('Nom du commerce').fill('Chez Léa');
    expect(JSON.parse((await stored(page, 'tunevara:settings'))!)).toMatchObject({
      accentColor: '#10b981',
      crossfadeDuration: 7,
      business: { name: 'Chez Léa', type: 'spa', address: '' },
    });
    expect(JSON.parse((await stored(page, 'tunevara:business'))!).state.businessType).toBe('spa');

    await page.getByTestId('eq-preset-select').selectOption('bar');
    await page.getByRole('slider', { name: '250Hz: +2 dB' }).fill('-4.5');
    await expect(page.getByTestId('eq-preset-select')).toHaveValue('custom');
    await expect(page.getByTestId('eq-preset-select').locator('option:checked')).toHaveText('Personnalisé');
    await expect(page.getByRole('slider', { name: '250Hz: -4.5 dB' })).toBeVisible();
    expect(await stored(page, 'tunevara:eq-preset')).toBe('custom');
    const custom = [5, 5, 3, -4.5, 0, 0, 1, 2, 3, 3];
    expect(JSON.parse((await stored(page, 'tunevara:eq-bands'))!)).toEqual(custom);

    await page.getByRole('button', { name: 'Réinitialiser tous les paramètres' }).click();
    await expect(page.getByText('Paramètres réinitialisés')).toBeVisible();
    await expect(page.getByText('Crossfade : 3s')).toBeVisible();
    await expect(page.getByRole('button', { name: 'Couleur #e8a87c' })).toHaveAttribute('aria-pressed', 'true');
    await expect(page.getByTestId('eq-preset-select')).toHaveValue('custom');
    expect(JSON.parse((await stored(page, 'tunevara:eq-bands'))!)).toEqual(custom);

    await page.getByRole('button', { name: "Réinitialiser l'égaliseur (flat)" }).click();
    await expect(page.getByTestId('eq-preset-select')).toHaveValue('flat');
    await expect(page.getByRole('slider', { name: '16kHz: 0 dB' })).toBeVisible();
  });

  test('a stored list of nine gains shows the flat equaliser', async ({ page }) => {
    await seedPlayer(page, { trackIds: [1] });
    await page.addInitScript(() => localStorage.setItem('tunevara:eq-bands', '[1,2,3,4,5,6,7,8,9]'));
    await page.goto('/settings');
    for (const f of ['32Hz', '500Hz', '1kHz', '16kHz']) await expect(page.getByRole('slider', { name: `${f}: 0 dB` })).toBeVisible();
  });

  test('incidents newest first, copied for support', async ({ page, context }) => {
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await seedPlayer(page, { trackIds: [1] });
    const incidents = [
      { at: Date.UTC(2026, 11, 15, 9, 30, 5), trackId: 2, trackTitle: 'Dîner aux Chandelles', cause: 'digital-silence', repair: 'reload', silenceSec: 6.5 },
      { at: Date.UTC(2026, 11, 14, 18, 2, 0), trackId: 1, trackTitle: 'Café du Matin', cause: 'clock-stalled', repair: 'resume', silenceSec: 2 },
    ];
    await page.addInitScript((list) => localStorage.setItem('tunevara:silence-incidents-v1', JSON.stringify(list)), incidents);
    await page.goto('/settings');
    const rows = page.locator('.settings-incidents tbody tr');
    await expect(rows).toHaveCount(2);
    await expect(rows.nth(0)).toContainText('Dîner aux Chandelles');
    await expect(rows.nth(0)).toContainText('Silence en sortie');
    await expect(rows.nth(0)).toContainText('Piste rechargée');
    await expect(rows.nth(0)).toContainText('6,5 s');
    await expect(rows.nth(0)).toContainText('15/12/2026 10:30:05');
    await expect(rows.nth(1)).toContainText('Café du Matin');
    await page.getByRole('button', { name: 'Copier pour le support' }).click();
    await expect(page.getByText('Incidents copiés : collez-les dans votre message au support.')).toBeVisible();
    const text = await page.evaluate(() => navigator.clipboard.readText());
    expect(text.split('\n')).toEqual([
      'Tunevara — incidents de lecture (2)',
      '2026-12-15T09:30:05.000Z | Dîner aux Chandelles (#2) | cause : Silence en sortie (digital-silence) | réparation : Piste rechargée (reload) | silence : 6,5 s',
      '2026-12-14T18:02:00.000Z | Café du Matin (#1) | cause : Lecture bloquée (clock-stalled) | réparation : Sortie audio relancée (resume) | silence : 2 s',
    ]);
  });
});
