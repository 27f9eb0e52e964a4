import { expect, test } from '@playwright/test';

test('the shell renders in French on any route', async ({ page }) => {
  const errors: string[] = [];
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  await page.goto('/library');
  await expect(page.getByRole('heading', { name: 'Tunevara' })).toBeVisible();
  expect(await page.locator('html').getAttribute('lang')).toBe('fr');
  expect(errors).toEqual([]);
});
