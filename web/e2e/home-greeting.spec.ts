import { expect, test } from '@playwright/test';
import { seedReturningShop } from './support/home-fixtures';

// The test browser runs in Europe/Paris; 15 January is in winter time (UTC+1).
test.describe('greeting with a fixed clock', () => {
  for (const [time, greeting, hint] of [
    ['2026-01-15T11:59:00+01:00', 'Bonjour 👋', 'bossa nova'],
    ['2026-01-15T12:00:00+01:00', 'Bon après-midi 👋', 'bossa nova'],
    ['2026-01-15T18:00:00+01:00', 'Bonsoir 👋', 'lounge feutré'],
    ['2026-01-15T21:00:00+01:00', 'Bonsoir 👋', 'deep house'],
    ['2026-01-15T07:30:00+01:00', 'Bonjour 👋', 'jazz calme'],
  ] as const) {
    test(`${time.slice(11, 16)} → ${greeting} / ${hint}`, async ({ page }) => {
      await seedReturningShop(page);
      await page.clock.setFixedTime(new Date(time));
      await page.goto('/');
      await expect(page.locator('h1.home-greeting')).toHaveText(greeting);
      await expect(page.locator('.home-daypart')).toHaveText(`Moment idéal pour du ${hint}`);
    });
  }
});
