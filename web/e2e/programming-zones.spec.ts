// Zones against a private stand-in service: server zones with their live socket,
// the local fallback when the service cannot be reached, and a refusal shown as one.
import { expect, seedFirstRunDone, test, useDevService } from './support/devservice';

test('server zones: create, live state over the socket, rename, delete after confirmation', async ({ page, devservice }) => {
  await useDevService(page, devservice);
  await seedFirstRunDone(page);
  await page.goto('/zones');
  await expect(page.getByText('Aucune zone. Cliquez sur "Ajouter une zone" pour commencer.')).toBeVisible();

  for (const name of ['Terrasse', 'Cuisine']) {
    await page.getByRole('button', { name: 'Ajouter une zone' }).click();
    await page.getByPlaceholder('Ex: Terrasse, VIP, Cuisine…').fill(name);
    await page.keyboard.press('Enter');
    await expect(page.getByText('Zone créée', { exact: true }).first()).toBeVisible();
  }
  const terrasse = page.getByRole('article', { name: 'Zone Terrasse' });
  await expect(terrasse.getByTitle('WebSocket connecté')).toBeVisible();
  await expect(terrasse.getByText('WEB')).toBeVisible();
  await expect(terrasse.getByText('Aucun morceau en cours')).toBeVisible();

  // Play: the service starts the zone and the socket brings the track back.
  await terrasse.getByRole('button', { name: 'Lecture' }).click();
  await expect(terrasse.getByText('▶ Track #1')).toBeVisible();
  await expect(terrasse.getByRole('button', { name: 'Pause' })).toContainText('En lecture');

  // Volume: keyboard steps on the slider send once each step is committed; the socket echoes it.
  await terrasse.getByRole('slider', { name: 'Volume Terrasse' }).focus();
  await page.keyboard.press('PageDown');
  await expect(terrasse.getByText('60%')).toBeVisible();

  // Mood arcs over both zones.
  await page.getByRole('button', { name: 'Synchroniser ambiances' }).click();
  await expect(page.getByText(/^Ambiances synchronisées sur 2 zones \((hotel|restaurant)\)$/)).toBeVisible();
  await expect(terrasse.locator('.zone-mood')).toBeVisible();

  await terrasse.getByRole('button', { name: 'Renommer' }).click();
  await terrasse.getByRole('textbox', { name: 'Nom de la zone' }).fill('Terrasse sud');
  await page.keyboard.press('Enter');
  await expect(page.getByRole('article', { name: 'Zone Terrasse sud' })).toBeVisible();

  const cuisine = page.getByRole('article', { name: 'Zone Cuisine' });
  await cuisine.getByRole('button', { name: 'Supprimer' }).click();
  await page.getByRole('dialog', { name: 'Supprimer cette zone ?' }).getByRole('button', { name: 'Annuler' }).click();
  await expect(cuisine).toBeVisible();
  await cuisine.getByRole('button', { name: 'Supprimer' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Supprimer' }).click();
  await expect(cuisine).toHaveCount(0);
  await expect(page.getByRole('button', { name: 'Synchroniser ambiances' })).toHaveCount(0);
});

test('a refusal of the service is shown as a refusal, and no local zone is made', async ({ page, devservice }) => {
  await useDevService(page, devservice);
  await seedFirstRunDone(page);
  await page.goto('/zones');
  await page.getByRole('button', { name: 'Ajouter une zone' }).click();
  // Longer than the service accepts (60 characters): it answers 400 with its message.
  await page.getByPlaceholder('Ex: Terrasse, VIP, Cuisine…').fill('T'.repeat(61));
  await page.getByRole('button', { name: 'Créer', exact: true }).click();
  await expect(page.getByText(/^Création refusée: /)).toBeVisible();
  await expect(page.getByText('Zone créée (locale)')).toHaveCount(0);
  expect(await page.evaluate(() => localStorage.getItem('tunevara:local-zones'))).toBeNull();
});

test('with the service unreachable a zone is kept on this device, without a socket, across a restart', async ({ page }) => {
  await seedFirstRunDone(page);
  await page.addInitScript(() => {
    const dead = 'http://127.0.0.1:9'; // nothing listens on the discard port
    (window as unknown as { __TUNEVARA_TEST_CONFIG__: unknown }).__TUNEVARA_TEST_CONFIG__ = { apiBase: dead, serviceOrigin: dead, supportOrigin: dead };
  });
  await page.goto('/zones');
  await page.getByRole('button', { name: 'Ajouter une zone' }).click();
  await page.getByPlaceholder('Ex: Terrasse, VIP, Cuisine…').fill('  Terrasse ');
  await page.getByRole('button', { name: 'Créer', exact: true }).click();
  await expect(page.getByText('Zone créée (locale)')).toBeVisible();
  await page.reload();
  const card = page.getByRole('article', { name: 'Zone Terrasse' });
  await expect(card).toBeVisible();
  await expect(card.getByTitle('WebSocket connecté')).toHaveCount(0);
  await card.getByRole('button', { name: 'Lecture' }).click();
  await expect(card.getByRole('button', { name: 'Pause' })).toBeVisible();
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('tunevara:local-zones')!));
  expect(stored).toMatchObject([{ name: 'Terrasse', isLocal: true, isPlaying: true, deviceType: 'web', deviceId: null }]);
});
