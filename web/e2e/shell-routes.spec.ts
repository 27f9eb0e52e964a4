import { expect, test } from '@playwright/test';
import { collectErrors, quietService } from './shell-support';
import { seedReturningShop } from './support/home-fixtures';

test.beforeEach(async ({ page }) => {
  await quietService(page);
});

const SIGNED_IN = [
  '/',
  '/explorer',
  '/browse',
  '/playlists',
  '/playlist/movement',
  '/schedule',
  '/library',
  '/library/favorites',
  '/settings',
  '/employee',
  '/sav',
  '/zones',
];

test('every signed-in route renders inside the layout without console errors', async ({ page }) => {
  await seedReturningShop(page);
  const errors = collectErrors(page);
  for (const path of SIGNED_IN) {
    await page.goto(path);
    await expect(page.locator('aside.sidebar'), path).toBeVisible();
    await expect(page.locator('main#main'), path).toBeVisible();
    await expect(page.locator('main#main .route-skeleton'), path).toHaveCount(0);
    await expect(page.locator('main#main h1, main#main h2').first(), path).toBeVisible();
  }
  expect(errors).toEqual([]);
});

test('unknown paths show the not-found screen; /certificate opens the certificate section', async ({ page }) => {
  await seedReturningShop(page);
  await page.goto('/pas-une-page');
  await expect(page.getByText('404', { exact: true })).toBeVisible();
  await expect(page.getByText('Page introuvable')).toBeVisible();
  await page.getByRole('link', { name: "Retour à l'accueil" }).click();
  await expect(page).toHaveURL(/\/$/);

  await page.getByRole('link', { name: 'Certificat SACEM' }).click();
  await expect(page).toHaveURL(/\/certificate$/);
  await expect(page.getByRole('heading', { name: 'Certificat de diffusion' })).toBeVisible();
  await expect(page.getByRole('link', { name: 'Certificat SACEM' })).toHaveClass(/active/);
});

test('open routes render without the layout', async ({ page }) => {
  await seedReturningShop(page);
  // (/field is open too, but only to the sales team: field-mode.spec.ts.)
  for (const path of ['/kiosk', '/login']) {
    await page.goto(path);
    await expect(page.locator('aside.sidebar'), path).toHaveCount(0);
    await expect(page.locator('#root h1, #root h2, #root p').first(), path).toBeVisible();
  }
  // On sign-in paths the player area is hidden (but mounted).
  await expect(page.locator('.player-area')).toBeHidden();
});

test('role=field goes through /field, which sends the guest home, replacing the history entries', async ({ page }) => {
  await seedReturningShop(page);
  await page.goto('/settings');
  await page.goto('/library?role=field');
  await expect(page).toHaveURL(/\/$/);
  await expect(page.locator('.field-mode')).toHaveCount(0);
  await page.goBack();
  await expect(page).toHaveURL(/\/settings$/);
});

test('the AI disclosure covers the app until accepted', async ({ page }) => {
  await seedReturningShop(page, { 'tunevara:ai-disclosure-acknowledged-v1': '' });
  await page.addInitScript(() => localStorage.removeItem('tunevara:ai-disclosure-acknowledged-v1'));
  await page.goto('/');
  const dialog = page.getByRole('dialog', { name: 'Information importante (AI Act art. 50)' });
  await expect(dialog).toBeVisible();
  const accept = dialog.getByRole('button', { name: "J'ai compris et j'accepte" });
  await expect(accept).toBeFocused();
  await page.keyboard.press('Escape');
  await expect(dialog).toBeVisible();
  await accept.click();
  await expect(dialog).toHaveCount(0);
  expect(await page.evaluate(() => localStorage.getItem('tunevara:ai-disclosure-acknowledged-v1'))).toBe('true');
});

test('keyboard: the skip link comes first and moves focus to the main area', async ({ page }) => {
  await seedReturningShop(page);
  await page.goto('/pas-une-page');
  await expect(page.getByText('Page introuvable')).toBeVisible();
  await page.keyboard.press('Tab');
  const skip = page.getByRole('link', { name: 'Aller au contenu principal' });
  await expect(skip).toBeFocused();
  await expect(skip).toBeInViewport();
  await page.keyboard.press('Enter');
  await expect(page).toHaveURL(/#main$/);
  // The next Tab stays in the main area rather than restarting in the sidebar.
  await page.keyboard.press('Tab');
  const inMain = await page.evaluate(() => document.getElementById('main')?.contains(document.activeElement) ?? false);
  expect(inMain).toBe(true);
});
