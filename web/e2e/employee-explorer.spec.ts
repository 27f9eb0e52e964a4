// Employee mode (PIN, lock-out, inactivity lock, leaving) and the explorer, in Chromium.
import { expect, test, type Page } from '@playwright/test';
import { quietService } from './shell-support';
import { audioIsRunning, seedReturningShop, storedPlayer } from './support/home-fixtures';

async function typePin(page: Page, pin: string) {
  for (const digit of pin) await page.getByRole('button', { name: digit, exact: true }).click();
}

async function setAndUnlock(page: Page, pin: string) {
  await page.goto('/employee');
  await expect(page.getByRole('heading', { name: 'Définissez votre PIN' })).toBeVisible();
  await typePin(page, pin);
  await expect(page.getByRole('heading', { name: 'Confirmez le PIN' })).toBeVisible();
  await typePin(page, pin);
  await expect(page.getByRole('heading', { name: 'Saisissez votre PIN' })).toBeVisible();
  await typePin(page, pin);
  await expect(page.getByRole('button', { name: 'Verrouiller' })).toBeVisible();
}

test.describe('employee mode', () => {
  test.beforeEach(async ({ page }) => {
    await quietService(page);
    await seedReturningShop(page);
  });

  test('a PIN is set (stored as a salted slow digest), locks, and unlocks', async ({ page }) => {
    await page.goto('/employee');
    // Two different entries start over with nothing stored.
    await typePin(page, '1234');
    await typePin(page, '9999');
    await expect(page.getByRole('heading', { name: 'Définissez votre PIN' })).toBeVisible();
    expect(await page.evaluate(() => localStorage.getItem('tunevara:employee-pin-hash'))).toBeNull();

    await setAndUnlock(page, '2580');
    const stored = await page.evaluate(() => localStorage.getItem('tunevara:employee-pin-hash'));
    expect(stored).toMatch(/^pbkdf2-sha256\$\d+\$[0-9a-f]{32}\$[0-9a-f]{64}$/);
    expect(stored).not.toContain('2580');

    await page.getByRole('button', { name: 'Verrouiller' }).click();
    await expect(page.getByRole('heading', { name: 'Saisissez votre PIN' })).toBeVisible();
    await typePin(page, '1111');
    await expect(page.getByRole('alert')).toHaveText('PIN incorrect (1/5)');
    await typePin(page, '2580');
    await expect(page.getByRole('button', { name: 'Verrouiller' })).toBeVisible();
  });

  test('five wrong PINs lock the keys; the lock-out ends by itself', async ({ page }) => {
    await page.clock.install();
    await setAndUnlock(page, '2580');
    await page.getByRole('button', { name: 'Verrouiller' }).click();
    for (let i = 1; i <= 4; i++) {
      await typePin(page, '0000');
      await expect(page.getByRole('alert')).toHaveText(`PIN incorrect (${i}/5)`);
    }
    await typePin(page, '0000');
    await expect(page.getByRole('alert')).toHaveText('5 tentatives échouées. Cooldown 60s.');
    await expect(page.getByRole('button', { name: '5', exact: true })).toBeDisabled();

    await page.clock.runFor(61_000);
    await expect(page.getByRole('button', { name: '5', exact: true })).toBeEnabled();
    await typePin(page, '2580');
    await expect(page.getByRole('button', { name: 'Verrouiller' })).toBeVisible();
  });

  test('five minutes without input bring back the PIN pad', async ({ page }) => {
    await page.clock.install();
    await setAndUnlock(page, '2580');
    await page.clock.runFor(240_000);
    await page.keyboard.press('Shift');
    await page.clock.runFor(240_000);
    await expect(page.getByRole('button', { name: 'Verrouiller' })).toBeVisible();
    await page.clock.runFor(61_000);
    await expect(page.getByRole('heading', { name: 'Saisissez votre PIN' })).toBeVisible();
  });

  test('leaving asks for the PIN', async ({ page }) => {
    await setAndUnlock(page, '2580');
    await page.getByRole('button', { name: 'Sortir du mode employé' }).click();
    await expect(page.getByRole('heading', { name: 'PIN requis pour quitter' })).toBeVisible();
    await expect(page).toHaveURL('/employee');
    await page.getByRole('button', { name: "Retour à l'accueil" }).click();
    await expect(page).toHaveURL('/employee');
    await typePin(page, '2580');
    await expect(page).toHaveURL('/');
  });
});

test.describe('explorer', () => {
  test.beforeEach(async ({ page }) => {
    await quietService(page);
    await seedReturningShop(page);
  });

  test('the editorial page follows the season and shows no more new tracks than the catalog has', async ({ page }) => {
    await page.clock.setFixedTime(new Date(2026, 11, 1, 10, 0));
    await page.goto('/explorer');
    await expect(page.getByRole('heading', { name: 'Saisonnières — Hiver' })).toBeVisible();
    await expect(page.getByRole('region', { name: 'Nouveautés IA' }).locator('.explorer-track-card')).toHaveCount(11);
    await expect(page.getByRole('region', { name: 'Highlights' }).getByRole('listitem')).toHaveCount(5);
  });

  test("a genre's list plays the chosen track alone", async ({ page }) => {
    await page.goto('/explorer');
    await page.getByRole('region', { name: 'Toutes les catégories' }).getByRole('button', { name: 'lounge', exact: true }).click();
    await expect(page).toHaveURL('/explorer?genre=lounge');
    await page.goto('/explorer?genre=Lounge');
    await expect(page.getByRole('heading', { name: 'Genre : Lounge' })).toBeVisible();
    await expect(page.getByText('2 tracks')).toBeVisible();
    await page.locator('.explorer-track-open', { hasText: 'Grand Hotel' }).click();
    await expect.poll(async () => (await storedPlayer(page))?.currentTrack?.id).toBe(7);
    expect((await storedPlayer(page))!.playlist.map((t) => t.id)).toEqual([7]);
    await expect.poll(() => audioIsRunning(page)).toBe(true);

    await page.getByRole('button', { name: 'Ajouter Grand Hotel aux favoris' }).click();
    await expect(page.getByRole('button', { name: 'Retirer Grand Hotel des favoris' })).toHaveAttribute('aria-pressed', 'true');
  });
});
