import { expect, test } from '@playwright/test';
import { collectErrors, quietService } from './shell-support';
import { seedReturningShop } from './support/home-fixtures';

const playlists = JSON.stringify([
  { id: 'pl-1', name: 'Brunch du dimanche', description: 'Doux et lumineux', cover: null, trackIds: [1, 3, 5], createdAt: 2 },
  { id: 'pl-2', name: 'Happy hour', description: '', cover: null, trackIds: [9, 10], createdAt: 1 },
]);

test.beforeEach(async ({ page }) => {
  await quietService(page);
});

test('767 px: bottom tabs, no older header; 768 px: the older header instead', async ({ page }) => {
  await seedReturningShop(page);
  await page.setViewportSize({ width: 767, height: 800 });
  await page.goto('/library');
  const tabs = page.getByRole('tablist', { name: 'Navigation rapide' });
  await expect(tabs).toBeVisible();
  await expect(page.locator('.app-layout')).toHaveClass(/is-mobile-refonte/);
  await expect(page.locator('.mobile-header')).toHaveCount(0);
  await expect(tabs.getByRole('tab', { name: 'Bibliothèque' })).toHaveClass(/active/);
  await expect(tabs.getByRole('tab', { name: 'Accueil' })).not.toHaveClass(/active/);
  await tabs.getByRole('tab', { name: 'Plus' }).click();
  await expect(page).toHaveURL(/\/settings$/);
  await expect(page.locator('aside.sidebar')).toBeHidden();

  await page.setViewportSize({ width: 768, height: 800 });
  await expect(page.getByRole('tablist', { name: 'Navigation rapide' })).toHaveCount(0);
  await expect(page.locator('.app-layout')).not.toHaveClass(/is-mobile-refonte/);
  const toggle = page.getByRole('button', { name: 'Ouvrir la navigation' });
  await expect(toggle).toBeVisible();
  await expect(toggle).toHaveAttribute('aria-expanded', 'false');
  await toggle.click();
  await expect(page.getByRole('button', { name: 'Fermer la navigation' })).toHaveAttribute('aria-expanded', 'true');
  await expect(page.locator('aside.sidebar')).toBeInViewport();
  // The overlay closes it; so does any link.
  await page.locator('.sidebar-overlay').click({ position: { x: 700, y: 400 } });
  await expect(page.locator('.sidebar-overlay')).toHaveCount(0);
  await page.getByRole('button', { name: 'Ouvrir la navigation' }).click();
  await page.locator('aside.sidebar').getByRole('link', { name: 'Zones' }).click();
  await expect(page).toHaveURL(/\/zones$/);
  await expect(page.locator('.sidebar-wrapper')).not.toHaveClass(/open/);

  await page.setViewportSize({ width: 1280, height: 800 });
  await expect(page.locator('.mobile-header')).toBeHidden();
  await expect(page.locator('aside.sidebar')).toBeVisible();
});

test('theme and accent from the stored settings', async ({ page }) => {
  await seedReturningShop(page, { 'tunevara:settings': JSON.stringify({ theme: 'light', accentColor: '#3366ff' }) });
  await page.goto('/');
  await expect(page.locator('html')).toHaveAttribute('data-theme', 'light');
  const vars = await page.evaluate(() => {
    const s = getComputedStyle(document.documentElement);
    return ['--accent', '--accent-hover', '--accent-light'].map((v) => s.getPropertyValue(v).trim());
  });
  expect(vars).toEqual(['#3366ff', '#1548e1', '#5184ff']);
  await expect(page.locator('.logo-accent').first()).toHaveCSS('color', 'rgb(51, 102, 255)');
});

test('the error boundary: "Continuer" shows the page again while the fault lasts, "Recharger" recovers', async ({ page }) => {
  await seedReturningShop(page);
  await page.goto('/');
  await expect(page.locator('aside.sidebar')).toBeVisible();
  // The zones screen's code cannot be loaded.
  await page.route(/\/assets\/ZonesView[^/]*\.js$/, (route) => route.abort());
  await page.locator('aside.sidebar').getByRole('link', { name: 'Zones' }).click();
  const alert = page.getByRole('alert').filter({ hasText: 'Oups, une erreur est survenue' });
  await expect(alert).toBeVisible();
  await expect(alert.getByText("L'équipe Tunevara a été notifiée. Vous pouvez essayer de recharger.")).toBeVisible();
  await alert.getByText('Détails techniques').click();
  await expect(alert.locator('pre')).not.toBeEmpty();
  await alert.getByRole('button', { name: 'Continuer (peut être instable)' }).click();
  await expect(alert).toBeVisible();

  await page.unroute(/\/assets\/ZonesView[^/]*\.js$/);
  await alert.getByRole('button', { name: "Recharger l'application" }).click();
  await expect(page.getByRole('heading', { name: 'Zones', level: 1 })).toBeVisible();
  await expect(page.locator('.error-boundary')).toHaveCount(0);
});

for (const theme of ['dark', 'light'] as const) {
  for (const [label, size] of [
    ['1280x800', { width: 1280, height: 800 }],
    ['390x844', { width: 390, height: 844 }],
  ] as const) {
    test(`screenshot ${label} ${theme}`, async ({ page }, testInfo) => {
      await seedReturningShop(page, {
        'tunevara:settings': JSON.stringify({ theme, accentColor: '#e8a87c' }),
        'tunevara:user-playlists': playlists,
        'tunevara:liked': '[1,2,3]',
        'tunevara:business': JSON.stringify({ state: { businessType: 'bar' }, version: 0 }),
        'tunevara:hint-create': 'true',
      });
      const errors = collectErrors(page);
      await page.setViewportSize(size);
      await page.goto('/settings');
      await expect(page.locator('html')).toHaveAttribute('data-theme', theme);
      await expect(page.getByRole('heading', { name: 'Paramètres', level: 1 })).toBeVisible();
      await page.waitForTimeout(300);
      const file = testInfo.outputPath(`shell-${label}-${theme}.png`);
      await page.screenshot({ path: file });
      await testInfo.attach(`shell-${label}-${theme}`, { path: file, contentType: 'image/png' });
      if (size.width >= 768) {
        // The sidebar with a focused link, to show the focus ring.
        await page.locator('aside.sidebar').getByRole('link', { name: 'Programmation' }).focus();
        const focusFile = testInfo.outputPath(`shell-${label}-${theme}-focus.png`);
        await page.locator('aside.sidebar').screenshot({ path: focusFile });
        await testInfo.attach(`shell-${label}-${theme}-focus`, { path: focusFile, contentType: 'image/png' });
      }
      expect(errors).toEqual([]);
    });
  }
}
