// The schedule end to end in Chromium: paint a week, launch, and watch the player
// follow the grid at the full hour while another screen is shown (page clock driven).
import { expect, test, type Page } from '@playwright/test';
import { seedReturningShop } from './support/home-fixtures';
import { storedPlayerState } from './support/player-audio';
import { quietService } from './shell-support';

const playing = (page: Page, title: string) => page.getByRole('button', { name: `Mettre en pause : ${title}` });
const cell = (page: Page, day: string, hour: string) => page.getByRole('gridcell', { name: new RegExp(`^${day} ${hour} — `) });

test('a painted week plays its slots at the hour, whatever screen is shown', async ({ page }) => {
  await quietService(page);
  await seedReturningShop(page);
  await page.clock.install({ time: new Date('2026-12-14T09:58:00+01:00') }); // Monday 09:58, Paris
  await page.goto('/schedule');

  await page.getByRole('button', { name: '+ Ajouter une programmation' }).click();
  for (const day of ['Lun', 'Mar', 'Mer', 'Jeu', 'Ven', 'Sam', 'Dim']) await page.getByRole('button', { name: day, exact: true }).click();
  await expect(page.getByRole('row')).toHaveCount(8);

  // 09:00 with the first palette entry, then a mouse stroke over 10:00–12:00 with Zen Wellness.
  await cell(page, 'Lun', '09:00').click();
  await page.getByRole('button', { name: '🧘 Zen Wellness' }).click();
  await cell(page, 'Mer', '10:00').evaluate((el) => el.scrollIntoView({ block: 'center' })); // clear of the player bar
  const from = (await cell(page, 'Mer', '10:00').boundingBox())!;
  const to = (await cell(page, 'Mer', '12:00').boundingBox())!;
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 8 });
  await page.mouse.up();
  // Every day row shows the same grid.
  await expect(cell(page, 'Dim', '11:00')).toHaveAttribute('title', 'Dim 11:00 — Zen Wellness');
  await expect(cell(page, 'Lun', '13:00')).toHaveAttribute('title', 'Lun 13:00 — Silence');
  await expect(cell(page, 'Lun', '09:00')).toHaveAttribute('aria-current', 'time');

  await page.getByRole('button', { name: 'Lancer la programmation' }).click();
  await expect(page.getByRole('button', { name: 'Lancée à 09:58' })).toBeDisabled();
  await expect(playing(page, 'Café du Matin')).toBeVisible(); // Morning Coffee, first track in catalog order

  // Another screen, then the hour turns.
  await page.getByRole('link', { name: 'Accueil' }).first().click();
  await expect(page).toHaveURL(/\/$/);
  await page.clock.fastForward('02:05');
  await expect(playing(page, 'Zen Garden')).toBeVisible();

  // Coming back to the screen does not restart the music; the "now" highlight has moved.
  await page.getByRole('button', { name: 'Piste suivante' }).click();
  await expect(playing(page, 'Zen Garden')).toHaveCount(0);
  await page.getByRole('link', { name: 'Programmation' }).first().click();
  await expect(cell(page, 'Lun', '10:00')).toHaveAttribute('aria-current', 'time');
  // A few re-checks later the slot's playlist is not started again. (The page's
  // clock runs a minute in a blink while the audio clock does not, so the player's
  // own silence repairs may move on meanwhile: only the schedule is checked here.)
  await page.clock.runFor(60_000);
  await expect(playing(page, 'Zen Garden')).toHaveCount(0);
  expect((await storedPlayerState(page))?.playlist.map((t) => t.id)).toEqual([4, 5, 11]);
});
