// The made-for-you shelf of the home screen against a private stand-in service.
import { expect, seedFirstRunDone, test, useDevService } from './support/devservice';

test('"Sélectionné pour vous" lists the shelf; "Suivre" follows and confirms', async ({ page, devservice }) => {
  await useDevService(page, devservice);
  await seedFirstRunDone(page);
  await devservice.clearRequests();
  await page.goto('/');
  const shelf = page.getByRole('region', { name: 'Sélectionné pour vous' });
  const cards = shelf.getByRole('listitem');
  await expect(cards.first()).toBeVisible();
  const count = await cards.count();
  expect(count).toBeGreaterThan(1);
  await expect(shelf.locator('.home-shelf-card.is-wildcard')).toHaveCount(1);
  for (let i = 0; i < count; i++) await expect(cards.nth(i)).toContainText(/\d+ titres/);

  const name = (await cards.first().locator('.home-shelf-name').textContent())!;
  const follow = shelf.getByRole('button', { name: `Suivre la playlist ${name}` });

  // A failed follow says nothing and leaves the button usable.
  await devservice.failNext('/api/trpc/playlists.followDefault', 500);
  await follow.click();
  await expect.poll(async () => (await devservice.requests()).filter((r) => r.path.includes('playlists.followDefault')).length).toBe(1);
  await expect(follow).toBeEnabled();
  await expect(page.getByText('ajoutée à votre bibliothèque')).toHaveCount(0);

  await follow.click();
  await expect(page.getByText(`"${name}" ajoutée à votre bibliothèque`)).toBeVisible();
  await expect(follow).toBeEnabled();
  const calls = (await devservice.requests()).filter((r) => r.path.includes('playlists.followDefault'));
  expect(calls).toHaveLength(2);
  expect(calls.every((r) => r.method === 'POST' && r.auth === 'guest')).toBe(true);
});

test('the section stays hidden when the service cannot be reached', async ({ page }) => {
  await seedFirstRunDone(page);
  // Nothing listens on the discard port: every call fails like an unreachable service.
  await page.addInitScript(() => {
    const dead = 'http://127.0.0.1:9';
    (window as unknown as { __TUNEVARA_TEST_CONFIG__: unknown }).__TUNEVARA_TEST_CONFIG__ = {
      apiBase: dead,
      serviceOrigin: dead,
      supportOrigin: dead,
    };
  });
  const shelfCalls: string[] = [];
  page.on('requestfailed', (r) => r.url().includes('playlists.madeForYouShelf') && shelfCalls.push(r.url()));
  await page.goto('/');
  await expect(page.getByRole('heading', { name: "Reprenez l'écoute" })).toBeVisible();
  // one retry, then the query gives up
  await expect.poll(() => shelfCalls.length, { timeout: 20_000 }).toBe(2);
  await expect(page.getByRole('region', { name: 'Sélectionné pour vous' })).toHaveCount(0);
  await expect(page.getByRole('region', { name: 'Votre type de commerce' })).toBeVisible();
});
