// Guest mode (the default build) against a private stand-in service.
import { expect, seedFirstRunDone, test, useDevService } from './support/devservice';

test.beforeEach(async ({ page, devservice }) => {
  await useDevService(page, devservice);
  await seedFirstRunDone(page);
  await devservice.clearRequests();
});

test('guest mode: signed in at once, every procedure batch carries the guest token', async ({ page, devservice }) => {
  const batches: { url: string; method: string; headers: Record<string, string> }[] = [];
  page.on('request', (request) => {
    if (request.url().startsWith(`${devservice.url}/api/trpc/`)) {
      batches.push({ url: request.url(), method: request.method(), headers: request.headers() });
    }
  });
  await page.goto('/');
  await expect(page.locator('aside.sidebar')).toBeVisible();
  // The guest has no account block.
  await expect(page.getByRole('button', { name: 'Se déconnecter de votre compte' })).toHaveCount(0);
  await expect.poll(() => batches.length).toBeGreaterThan(0);
  for (const batch of batches) {
    expect(batch.headers.authorization, batch.url).toBe('Bearer anon-bearer');
    if (batch.method === 'GET') expect(batch.headers['content-type'], batch.url).toBeUndefined();
  }
  const logged = await devservice.requests();
  const procedures = logged.filter((r) => r.path.startsWith('/api/trpc/'));
  expect(procedures.length).toBeGreaterThan(0);
  expect(procedures.every((r) => r.auth === 'guest')).toBe(true);

  // The sign-in screen shows only the guest card.
  await page.goto('/login');
  await expect(page.getByText('Mode invité actif — aucune authentification requise.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Se connecter' })).toHaveCount(0);
});

test('queries issued in one pass travel as one GET with inputs "0" and "1"', async ({ page, devservice }) => {
  await page.goto('/');
  await expect(page.locator('aside.sidebar')).toBeVisible();
  await expect
    .poll(async () => (await devservice.requests()).some((r) => r.method === 'GET' && r.path.includes(',')), { timeout: 15_000 })
    .toBe(true);
  const batch = (await devservice.requests()).find((r) => r.method === 'GET' && r.path.includes(','))!;
  const paths = decodeURIComponent(batch.path.replace('/api/trpc/', '')).split(',');
  const params = new URLSearchParams(batch.query);
  expect(params.get('batch')).toBe('1');
  const input = JSON.parse(params.get('input')!) as Record<string, unknown>;
  expect(Object.keys(input)).toEqual(paths.map((_, i) => String(i)));
  expect(paths.length).toBeGreaterThanOrEqual(2);
});

test('a zone created through the service opens a live socket that sends its state', async ({ page, devservice }) => {
  await page.goto('/');
  await expect(page.locator('aside.sidebar')).toBeVisible();
  const result = await page.evaluate(async (base) => {
    const post = (path: string, input: unknown) =>
      fetch(`${base}/api/trpc/${path}?batch=1`, {
        method: 'POST',
        headers: { 'content-type': 'application/json', Authorization: 'Bearer anon-bearer' },
        body: JSON.stringify({ 0: { json: input } }),
      }).then((r) => r.json());
    const created = (await post('zones.create', { name: 'Terrasse', deviceType: 'web' })) as [{ result: { data: { json: { id: string } } } }];
    const id = created[0].result.data.json.id;
    const socketBase = base.replace('http:', 'ws:');
    const first = await new Promise<unknown>((resolve, reject) => {
      const ws = new WebSocket(`${socketBase}/api/zones/${id}/ws?token=${encodeURIComponent('anon-bearer')}`);
      ws.onmessage = (e) => {
        resolve(JSON.parse(String(e.data)));
        ws.close(1000, 'done');
      };
      ws.onerror = () => reject(new Error('socket failed'));
    });
    // The stand-in is shared by the whole run: leave it without this zone.
    await post('zones.delete', { id });
    return { id, first };
  }, devservice.url);
  expect(result.first).toMatchObject({ type: 'state', state: { zoneId: result.id, name: 'Terrasse', volume: 0.7, isPlaying: false } });
});
