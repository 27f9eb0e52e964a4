import { expect, test, type Locator, type Page } from '@playwright/test';
import { collectErrors, quietService } from './shell-support';
import { seedReturningShop } from './support/home-fixtures';
import { drop, moveOver, pickUp } from './support/sortable';

const three = JSON.stringify([
  { id: 'pl-a', name: 'Alpha', description: 'Matin calme', cover: null, trackIds: [1, 3], createdAt: 3 },
  { id: 'pl-b', name: 'Bravo', description: '', cover: null, trackIds: [], createdAt: 2 },
  { id: 'pl-c', name: 'Charlie', description: '', cover: null, trackIds: [8], createdAt: 1 },
]);

const rowNames = (page: Page) =>
  page.locator('.sidebar-section-playlists .sidebar-playlist-name').allTextContents();

// The drag library loads after the first paint; until then the rows show without it.
const expectSortable = (handle: Locator) => expect(handle).toHaveAttribute('aria-roledescription', 'sortable');

test.beforeEach(async ({ page }) => {
  await quietService(page);
});

test('sidebar sections, favourites badge and the create form', async ({ page }) => {
  await seedReturningShop(page, { 'tunevara:liked': '[1,4]' });
  const errors = collectErrors(page);
  await page.goto('/');
  const sidebar = page.locator('aside.sidebar');
  await expect(sidebar.getByRole('navigation', { name: 'Navigation principale' })).toBeVisible();
  await expect(sidebar.getByRole('heading', { name: 'Mon commerce' })).toBeVisible();
  await expect(sidebar.getByRole('heading', { name: 'VOS PLAYLISTS' })).toBeVisible();
  await expect(sidebar.getByRole('heading', { name: 'FAVORIS' })).toBeVisible();
  await expect(sidebar.getByRole('link', { name: 'Favoris — 2 titres' })).toHaveAttribute('href', '/library?tab=favorites');
  await expect(sidebar.getByRole('navigation', { name: 'Compte' })).toBeVisible();

  // Empty state, then the hint on the create button.
  await expect(sidebar.getByText('Aucune playlist')).toBeVisible();
  await expect(page.getByRole('dialog').getByText('Créez votre première playlist personnalisée')).toBeVisible();
  // The tip sits to the right of its button, level with it.
  const tip = (await page.getByRole('dialog', { name: 'Astuce' }).boundingBox())!;
  const button = (await sidebar.getByRole('button', { name: 'Créer une nouvelle playlist' }).boundingBox())!;
  expect(tip.x).toBeGreaterThanOrEqual(button.x + button.width);
  expect(Math.abs(tip.y + tip.height / 2 - (button.y + button.height / 2))).toBeLessThan(4);
  await sidebar.getByRole('button', { name: 'Créer une nouvelle playlist' }).click();
  await expect(page.getByText('Créez votre première playlist personnalisée')).toHaveCount(0);
  const field = sidebar.getByRole('textbox', { name: 'Nom de la nouvelle playlist' });
  await expect(field).toBeFocused();
  await field.fill('  Terrasse  ');
  await field.press('Enter');
  await expect(sidebar.getByRole('link', { name: /Terrasse/ })).toBeVisible();
  await expect(sidebar.getByText('Aucune playlist')).toHaveCount(0);

  await page.reload();
  await expect(sidebar.getByRole('link', { name: /Terrasse/ })).toBeVisible();
  await expect(page.getByText('Créez votre première playlist personnalisée')).toHaveCount(0);
  expect(errors).toEqual([]);
});

test('business suggestions: liking one removes it from the list', async ({ page }) => {
  await seedReturningShop(page, { 'tunevara:business': JSON.stringify({ state: { businessType: 'gym' }, version: 0 }) });
  await page.goto('/');
  const section = page.locator('.sidebar-section-tunevara');
  await expect(section.getByRole('heading', { name: 'BIBLIOTHÈQUE TUNEVARA' })).toBeVisible();
  await expect(section.locator('.sidebar-playlist-name')).toHaveText(['Movement', 'Cocktail Time']);
  await section.getByRole('button', { name: 'Ajouter Movement à votre bibliothèque' }).click();
  await expect(section.locator('.sidebar-playlist-name')).toHaveText(['Cocktail Time']);
  await section.getByRole('link', { name: /Cocktail Time/ }).click();
  await expect(page).toHaveURL(/\/playlist\/cocktail-time$/);
  await expect(section.getByRole('link', { name: /Cocktail Time/ })).toHaveClass(/active/);
});

test('drag to reorder with the mouse is stored and survives a reload', async ({ page }) => {
  await seedReturningShop(page, { 'tunevara:user-playlists': three });
  await page.goto('/');
  await expect.poll(() => rowNames(page)).toEqual(['Alpha', 'Bravo', 'Charlie']);
  const handle = page.getByRole('button', { name: 'Réordonner Alpha' });
  const target = page.getByRole('button', { name: 'Réordonner Charlie' });
  await expectSortable(handle);
  const from = (await handle.boundingBox())!;
  const to = (await target.boundingBox())!;
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2 + 10, { steps: 4 });
  await expect(page.locator('.sidebar-playlist-row.is-dragging')).toHaveCSS('opacity', '0.5');
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2 + 8, { steps: 12 });
  await page.mouse.up();
  await expect.poll(() => rowNames(page)).toEqual(['Bravo', 'Charlie', 'Alpha']);
  await page.reload();
  await expect.poll(() => rowNames(page)).toEqual(['Bravo', 'Charlie', 'Alpha']);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('tunevara:user-playlists')!).map((p: { id: string }) => p.id));
  expect(stored).toEqual(['pl-b', 'pl-c', 'pl-a']);
});

test('a small pointer movement is a click, not a drag; the keyboard can reorder', async ({ page }) => {
  await seedReturningShop(page, { 'tunevara:user-playlists': three });
  await page.goto('/');
  const handle = page.getByRole('button', { name: 'Réordonner Alpha' });
  await expectSortable(handle);
  const box = (await handle.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2 + 4, { steps: 2 });
  await page.mouse.up();
  await expect.poll(() => rowNames(page)).toEqual(['Alpha', 'Bravo', 'Charlie']);

  await handle.focus();
  await pickUp(page);
  await moveOver(page, 'ArrowDown');
  await drop(page);
  await expect.poll(() => rowNames(page)).toEqual(['Bravo', 'Alpha', 'Charlie']);
});

test('a second page of the same origin sees a new playlist without reload', async ({ page, context }) => {
  await seedReturningShop(page);
  await page.goto('/');
  const other = await context.newPage();
  await other.goto('/library');
  await expect(other.locator('aside.sidebar').getByText('Aucune playlist')).toBeVisible();

  await page.locator('aside.sidebar').getByRole('button', { name: 'Créer une nouvelle playlist' }).click();
  await page.getByRole('textbox', { name: 'Nom de la nouvelle playlist' }).fill('Vue de la fenêtre');
  await page.getByRole('button', { name: 'Créer la playlist' }).click();

  await expect(other.locator('aside.sidebar').getByRole('link', { name: /Vue de la fenêtre/ })).toBeVisible();
  await expect(other.locator('aside.sidebar').getByText('Aucune playlist')).toHaveCount(0);
  await other.close();
});
