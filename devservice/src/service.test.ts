// The stand-in over real HTTP and WebSocket on the loopback address.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import superjson from 'superjson';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { WebSocket } from 'ws';
import { startService, type RunningService } from './server.ts';

let service: RunningService;
let dataDir: string;

beforeAll(async () => {
  dataDir = mkdtempSync(join(tmpdir(), 'devservice-test-'));
  service = await startService({ port: 0, dataDir, inspect: true, quiet: true, chatDelayMs: 0 });
});

afterAll(async () => {
  await service.close();
  rmSync(dataDir, { recursive: true, force: true });
});

type Envelope = { json: unknown; meta?: unknown };

async function call(kind: 'query' | 'mutation', ops: [string, unknown][], token: string | null = 'anon-bearer') {
  const paths = ops.map(([p]) => p).join(',');
  const input = Object.fromEntries(ops.map(([, value], i) => [String(i), superjson.serialize(value)]));
  const headers: Record<string, string> = token ? { Authorization: `Bearer ${token}` } : {};
  const response =
    kind === 'query'
      ? await fetch(`${service.url}/api/trpc/${paths}?batch=1&input=${encodeURIComponent(JSON.stringify(input))}`, { headers })
      : await fetch(`${service.url}/api/trpc/${paths}?batch=1`, {
          method: 'POST',
          headers: { ...headers, 'content-type': 'application/json' },
          body: JSON.stringify(input),
        });
  const body = (await response.json()) as ({ result: { data: Envelope } } | { error: Envelope })[];
  return {
    status: response.status,
    results: body.map((element) =>
      'result' in element
        ? { ok: true as const, data: superjson.deserialize(element.result.data as never) as Record<string, unknown> }
        : { ok: false as const, error: superjson.deserialize(element.error as never) as { message: string; code: number } },
    ),
  };
}

async function post(path: string, body: unknown, headers: Record<string, string> = {}) {
  const response = await fetch(`${service.url}${path}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', ...headers },
    body: typeof body === 'string' ? body : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, body: text ? (JSON.parse(text) as Record<string, unknown>) : null };
}

/** A signed-in account with the given role: its access token. */
async function signedIn(email: string, role: string): Promise<string> {
  await service.accounts.create(email, 'motdepasse-solide', role);
  const answer = await login(email, 'motdepasse-solide');
  return (answer.body as { jwt: string }).jwt;
}

async function login(email: string, password: string) {
  return post('/api/auth/login', { email, password, turnstileToken: 'tok' }, { 'X-Device-Seed': 'seed-1' });
}

describe('procedures', () => {
  it('answers a batch of two queries in one array, in order', async () => {
    const { status, results } = await call('query', [
      ['salons.mineCurrent', undefined],
      ['zones.list', undefined],
    ]);
    expect(status).toBe(200);
    expect(results[0]).toMatchObject({ ok: true, data: { salonId: expect.any(String), businessProfileId: expect.any(String) } });
    expect(results[1]).toEqual({ ok: true, data: { zones: [] } });
  });

  it.each([
    { name: 'no token', token: null, path: 'zones.list', input: undefined, message: 'Authentification requise' },
    { name: 'a forged token', token: 'a.b.c', path: 'zones.list', input: undefined, message: 'Authentification requise' },
  ])('refuses $name with a clear message', async ({ token, path, input, message }) => {
    const { status, results } = await call('query', [[path, input]], token);
    expect(status).toBe(401);
    expect(results[0]).toMatchObject({ ok: false, error: { message } });
  });

  it('turns bad input into a 400 with a French message, and keeps running', async () => {
    const { status, results } = await call('mutation', [
      [
        'businessProfile.setEstablishmentIdentity',
        { legalName: 'SAS Test', siret: '1234567890123', representativeName: 'A', address: 'B', sonorizedZones: 'C' },
      ],
    ]);
    expect(status).toBe(400);
    expect(results[0]).toMatchObject({ ok: false, error: { message: expect.stringContaining('Le SIRET doit contenir exactement 14 chiffres') } });
    const again = await call('query', [['zones.list', undefined]]);
    expect(again.status).toBe(200);
  });

  it('issues a certificate once the identity is complete, and serves it as a PDF', async () => {
    const before = await fetch(`${service.url}/api/certificate/download`, { headers: { Authorization: 'Bearer anon-bearer' } });
    expect(before.status).toBe(404);
    const set = await call('mutation', [
      [
        'businessProfile.setEstablishmentIdentity',
        { legalName: 'SAS Le Comptoir', siret: '123 456 789 01234', representativeName: 'Jeanne Martin', address: '12 rue de la Paix, 75002 Paris', sonorizedZones: 'Salle' },
      ],
    ]);
    expect(set.results[0].ok).toBe(true);
    const { results } = await call('query', [['businessProfile.get', undefined]]);
    const profile = results[0].ok ? results[0].data : {};
    expect(profile).toMatchObject({ siret: '12345678901234', establishmentIdentityCompleted: true, certificateNumber: expect.stringMatching(/^TNV-/) });
    expect(profile.certificateIssuedAt).toBeInstanceOf(Date);
    const pdf = await fetch(`${service.url}/api/certificate/download`, { headers: { Authorization: 'Bearer anon-bearer' } });
    expect(pdf.status).toBe(200);
    expect(pdf.headers.get('content-type')).toBe('application/pdf');
    const bytes = Buffer.from(await pdf.arrayBuffer());
    expect(bytes.subarray(0, 5).toString('latin1')).toBe('%PDF-');
    expect(bytes.toString('latin1')).toContain(String(profile.certificateNumber));
  });

  it('proposes a catalog track other than the current one, avoiding the recent history', async () => {
    const { results } = await call('mutation', [['engine.getSmartNext', { currentTrackId: 1, historyTrackIds: [3, 5], sessionId: 's' }]]);
    const track = results[0].ok ? (results[0].data.track as { trackId: number }) : null;
    expect(track?.trackId).toBeGreaterThanOrEqual(1);
    expect(track?.trackId).toBeLessThanOrEqual(11);
    expect([1, 3, 5]).not.toContain(track?.trackId);
  });

  it('moves a prospect through a visit status and records the visit', async () => {
    const token = await signedIn('terrain-statut@exemple.fr', 'field');
    const list = await call('query', [['salons.list', { limit: 200, lifecycleStage: 'LEAD' }]], token);
    const salons = (list.results[0].ok ? list.results[0].data.salons : []) as { id: string; lifecycleStage: string }[];
    expect(salons.length).toBeGreaterThan(0);
    expect(salons.every((s) => s.lifecycleStage === 'LEAD')).toBe(true);
    const salonId = salons[0].id;
    const preview = await call('query', [['salons.previewStatusActions', { salonId, status: 'B_DEMO_SCHEDULED', metadata: { date: '2030-01-15' } }]], token);
    expect(preview.results[0]).toMatchObject({ ok: true, data: { lifecycleChange: 'ENGAGED' } });
    await call('mutation', [['salons.confirmStatus', { salonId, status: 'B_DEMO_SCHEDULED', metadata: undefined }]], token);
    const after = await call(
      'query',
      [
        ['salons.byId', { id: salonId }],
        ['crmActivities.list', { salonId, limit: 20 }],
      ],
      token,
    );
    expect(after.results[0]).toMatchObject({ ok: true, data: { salon: { lifecycleStage: 'ENGAGED' } } });
    const activities = (after.results[1].ok ? after.results[1].data.activities : []) as { subject: string }[];
    expect(activities[0].subject).toBe('Statut : Demo planifiée');
  });

  it.each([
    { name: 'the guest', role: null },
    { name: 'a shop account', role: 'shop' },
  ])('keeps the sales CRM from $name', async ({ role }) => {
    const token = role === null ? 'anon-bearer' : await signedIn(`boutique-${role}@exemple.fr`, role);
    const reads = await call('query', [['salons.list', { limit: 200 }], ['salons.byId', { id: 'x' }], ['crmActivities.list', { salonId: 'x', limit: 20 }]], token);
    expect(reads.status).toBe(403);
    expect(reads.results.map((r) => (r.ok ? 'ok' : r.error.message))).toEqual(Array(3).fill('Accès réservé aux équipes terrain'));
    const writes = await call(
      'mutation',
      [
        ['salons.create', { legalName: 'Intrus', contactEmail: 'a@b.fr', source: 'd2d' }],
        ['crmActivities.createNote', { salonId: 'x', body: 'note' }],
        ['crmActivities.logD2DVisit', { salonId: 'x', subject: 'Visite' }],
        ['salons.confirmStatus', { salonId: 'x', status: 'A_TO_VISIT' }],
      ],
      token,
    );
    expect(writes.results.every((r) => !r.ok && r.error.message === 'Accès réservé aux équipes terrain')).toBe(true);
    // The caller's own establishment is not sales data: it stays open.
    expect((await call('query', [['salons.mineCurrent', undefined]], token)).results[0].ok).toBe(true);
  });

  it('creates a prospect with the chosen disposition', async () => {
    const token = await signedIn('terrain-ajout@exemple.fr', 'field');
    const created = await call('mutation', [['salons.create', { legalName: 'Chez Nous', contactEmail: 'a@b.fr', source: 'd2d', lifecycleStage: 'ENGAGED' }]], token);
    const id = created.results[0].ok ? String(created.results[0].data.id) : '';
    const read = await call('query', [['salons.byId', { id }]], token);
    expect(read.results[0]).toMatchObject({ ok: true, data: { salon: { legalName: 'Chez Nous', lifecycleStage: 'ENGAGED' } } });
  });
});

describe('company search', () => {
  async function search(query: Record<string, string>) {
    const response = await fetch(`${service.url}/search?${new URLSearchParams(query)}`, { headers: { Accept: 'application/json' } });
    return { status: response.status, body: (await response.json()) as { results?: { nom_complet: string; siege: { libelle_commune: string } }[]; error?: string } };
  }

  it('answers active businesses within the radius of a point', async () => {
    const { status, body } = await search({ lat: '48.86475', long: '2.34695', radius: '1', per_page: '10', etat_administratif: 'A' });
    expect(status).toBe(200);
    const names = body.results!.map((r) => r.nom_complet);
    expect(names).toContain('CAFE DES PETITS CARREAUX (SARL LES PETITS CARREAUX)');
    expect(names).not.toContain('ANCIENNE EPICERIE MANDAR'); // closed
    expect(names.some((n) => n.startsWith('SALLE DE SPORT TURENNE'))).toBe(false); // 1.6 km away
    expect(body.results!.every((r) => r.siege.libelle_commune === 'PARIS')).toBe(true);
  });

  it.each([
    { query: { q: 'bellecour' }, first: 'COIFFURE BELLECOUR (SAS BELLECOUR BEAUTE)' },
    { query: { q: 'sainte catherine bordeaux' }, first: 'BOUTIQUE SAINTE-CATHERINE' },
  ])('finds $query.q by text', async ({ query, first }) => {
    const { body } = await search(query);
    expect(body.results![0].nom_complet).toBe(first);
  });

  it.each<Record<string, string>>([{ lat: 'abc', long: '2' }, { lat: '48', long: '2', radius: '500' }, { q: 'a' }])('refuses %o with a 400', async (query) => {
    expect((await search(query)).status).toBe(400);
  });
});

describe('accounts and the identity-service subset', () => {
  it('signs in with a password, serves the user, rotates the refresh token and signs out', async () => {
    await service.accounts.create('gerant@exemple.fr', 'motdepasse-solide');
    const wrong = await login('gerant@exemple.fr', 'mauvais');
    expect(wrong).toEqual({ status: 401, body: { error: 'Email ou mot de passe incorrect.' } });

    const ok = await login('GERANT@exemple.fr', 'motdepasse-solide');
    expect(ok.status).toBe(200);
    const { jwt, refreshToken } = ok.body as { jwt: string; refreshToken: string };
    const user = await fetch(`${service.url}/auth/v1/user`, { headers: { Authorization: `Bearer ${jwt}` } });
    expect(await user.json()).toMatchObject({ email: 'gerant@exemple.fr', aud: 'authenticated' });
    const mine = await call('query', [['salons.mineCurrent', undefined]], jwt);
    expect(mine.results[0].ok).toBe(true);

    const refreshed = await post('/auth/v1/token?grant_type=refresh_token', { refresh_token: refreshToken });
    expect(refreshed.status).toBe(200);
    const reused = await post('/auth/v1/token?grant_type=refresh_token', { refresh_token: refreshToken });
    expect(reused.status).toBe(400);

    const fresh = (refreshed.body as { access_token: string }).access_token;
    const out = await fetch(`${service.url}/auth/v1/logout?scope=global`, { method: 'POST', headers: { Authorization: `Bearer ${fresh}` } });
    expect(out.status).toBe(204);
    const after = await fetch(`${service.url}/auth/v1/user`, { headers: { Authorization: `Bearer ${fresh}` } });
    expect(after.status).toBe(401);
  });

  it('answers no_password for an account without one and mails it a link', async () => {
    await service.accounts.create('nouveau@exemple.fr', null);
    const answer = await login('nouveau@exemple.fr', 'peu-importe');
    expect(answer).toEqual({ status: 403, body: { error: 'no_password' } });
    const mails = service.accounts.outbox() as { recipient: string; body: string }[];
    expect(mails.some((m) => m.recipient === 'nouveau@exemple.fr' && m.body.includes('/auth/set-password#access_token='))).toBe(true);
  });

  it.each([
    { name: 'no challenge token', body: { email: 'x@y.fr', password: 'p' }, status: 400, error: 'Vérification anti-robot requise.' },
    { name: 'not JSON', body: '{oops', status: 400, error: 'Corps JSON invalide' },
    { name: 'no e-mail', body: { password: 'p', turnstileToken: 't' }, status: 400, error: 'Champ « email » manquant' },
  ])('refuses a login with $name', async ({ body, status, error }) => {
    expect(await post('/api/auth/login', body)).toEqual({ status, body: { error } });
  });

  it('slows down repeated failures for one address', async () => {
    await service.accounts.create('cible@exemple.fr', 'motdepasse-solide');
    for (let i = 0; i < 10; i++) await login('cible@exemple.fr', `essai-${i}`);
    const blocked = await login('cible@exemple.fr', 'motdepasse-solide');
    expect(blocked.status).toBe(429);
  });
});

describe('tracking, chat, manifests and CORS', () => {
  it('stores a batch in order, ignores records it already has, and refuses malformed ones', async () => {
    const events = ['e1', 'e2', 'e3'].map((eventId) => ({ eventId, eventType: 'track_played', salonId: 's', occurredAt: new Date().toISOString() }));
    expect((await post('/api/tracking/events', { events })).body).toMatchObject({ accepted: 3 });
    expect((await post('/api/tracking/events', { events })).body).toMatchObject({ accepted: 0, duplicates: 3 });
    expect((await post('/api/tracking/events', { events: [{ eventType: 'x' }] })).status).toBe(400);
    expect((await post('/api/tracking/events', { event_type: 'autostart_toggled', payload: { enabled: true } })).status).toBe(200);
    const stored = service.db.prepare("SELECT event_id FROM tracking_events WHERE channel = 'batch' ORDER BY id").all() as { event_id: string }[];
    expect(stored.map((r) => r.event_id)).toEqual(['e1', 'e2', 'e3']);
  });

  async function chat(message: string, sessionId = 'chat-1') {
    const response = await fetch(`${service.url}/api/sav/chat`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', Authorization: 'Bearer anon-bearer' },
      body: JSON.stringify({ message, sessionId }),
    });
    expect(response.headers.get('content-type')).toContain('text/event-stream');
    const lines = (await response.text()).split('\n').filter((l) => l.startsWith('data: '));
    const payloads = lines.map((l) => JSON.parse(l.slice(6)) as { delta?: string; done?: boolean; sessionId?: string });
    return { payloads, answer: payloads.map((p) => p.delta ?? '').join('') };
  }

  it.each([
    { question: 'Comment régler la durée du crossfade ?', article: 'crossfade', quote: 'entre 0 et 12 secondes' },
    { question: "J'ai oublié le code PIN de mes employés", article: 'forgot-pin', quote: 'effacer le PIN' },
    { question: 'Où trouver mes factures ?', article: 'invoices', quote: 'télécharger en PDF' },
    { question: 'On risque un contrôle SACEM ?', article: 'sacem-compliance', quote: 'hors répertoire SACEM' },
  ])('answers "$question" from the help centre, quoting and linking $article', async ({ question, article, quote }) => {
    const { payloads, answer } = await chat(question);
    expect(payloads.length).toBeGreaterThan(5);
    expect(payloads.at(-1)).toEqual({ done: true, sessionId: 'chat-1' });
    expect(answer).toContain(quote);
    expect(answer).toContain(`(aide:${article})`);
  });

  it('says so, and gives the e-mail address, when the help centre has nothing on the question', async () => {
    const { answer } = await chat('Quel est le sens de la vie ?');
    expect(answer).toContain("Je n'ai pas trouvé de réponse");
    expect(answer).toContain('support@tunevara.fr');
    expect(answer).not.toContain('(aide:');
  });

  it('leaves a stalled answer open after its first piece when asked to', async () => {
    expect((await post('/__dev/chat-stall', { times: 1 })).status).toBe(200);
    const controller = new AbortController();
    const response = await fetch(`${service.url}/api/sav/chat`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ message: 'crossfade', sessionId: 'stall-1' }),
      signal: controller.signal,
    });
    const reader = response.body!.getReader();
    const first = new TextDecoder().decode((await reader.read()).value);
    expect(first).toMatch(/^data: \{"delta":/);
    const next = await Promise.race([reader.read(), new Promise((r) => setTimeout(() => r('silent'), 300))]);
    expect(next).toBe('silent');
    controller.abort();
    expect((await chat('crossfade')).payloads.at(-1)).toMatchObject({ done: true });
  });

  it('serves a provenance manifest for catalog tracks only', async () => {
    const manifest = await fetch(`${service.url}/api/tracks/3/c2pa.manifest`);
    expect(await manifest.json()).toMatchObject({ title: 'Bossa do Sol', assertions: expect.any(Array) });
    expect((await fetch(`${service.url}/api/tracks/99/c2pa.manifest`)).status).toBe(404);
  });

  it('allows loopback pages and the desktop scheme, nobody else', async () => {
    for (const [origin, allowed] of [
      ['http://127.0.0.1:4173', true],
      ['tunevara://localhost', true],
      ['https://evil.example', false],
    ] as const) {
      const response = await fetch(`${service.url}/api/tracking/events`, {
        method: 'OPTIONS',
        headers: { Origin: origin, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'content-type' },
      });
      expect(response.headers.get('access-control-allow-origin')).toBe(allowed ? origin : null);
      if (allowed) expect(response.headers.get('access-control-allow-credentials')).toBe('true');
    }
  });
});

describe('a hung service', () => {
  it('holds matching requests unanswered until released, and answers the others', async () => {
    const hang = await post('/__dev/hang', { match: 'playlists.generateMadeForYou' });
    expect(hang.status).toBe(200);
    const held = call('mutation', [['playlists.generateMadeForYou', undefined]]);
    const settled = await Promise.race([held.then(() => 'answered'), new Promise((r) => setTimeout(() => r('waiting'), 300))]);
    expect(settled).toBe('waiting');
    const other = await call('query', [['zones.list', undefined]]);
    expect(other.status).toBe(200);

    const release = await fetch(`${service.url}/__dev/hang`, { method: 'DELETE' });
    expect(await release.json()).toEqual({ ok: true, released: 1 });
    await expect(held).rejects.toThrow();
    const after = await call('mutation', [['playlists.generateMadeForYou', undefined]]);
    expect(after.status).toBe(200);
  });
});

describe('zone sockets', () => {
  function open(url: string): Promise<{ ws: WebSocket; messages: unknown[]; next: () => Promise<unknown> }> {
    return new Promise((resolve, reject) => {
      const ws = new WebSocket(url);
      const messages: unknown[] = [];
      const waiters: ((m: unknown) => void)[] = [];
      ws.on('message', (data) => {
        const m = JSON.parse(String(data));
        const waiter = waiters.shift();
        if (waiter) waiter(m);
        else messages.push(m);
      });
      ws.on('open', () =>
        resolve({ ws, messages, next: () => (messages.length ? Promise.resolve(messages.shift()) : new Promise((r) => waiters.push(r))) }),
      );
      ws.on('unexpected-response', (_req, res) => reject(new Error(`refused ${res.statusCode}`)));
      ws.on('error', reject);
    });
  }

  it('sends the state, answers heartbeats and clock syncs, and relays commands', async () => {
    const created = await call('mutation', [['zones.create', { name: 'Terrasse', deviceType: 'web' }]]);
    const zoneId = created.results[0].ok ? (created.results[0].data.id as string) : '';
    const socket = await open(`${service.url.replace('http', 'ws')}/api/zones/${zoneId}/ws?token=anon-bearer`);
    expect(await socket.next()).toMatchObject({ type: 'state', state: { zoneId, name: 'Terrasse', isPlaying: false, volume: 0.7 } });
    socket.ws.send('PING');
    expect(await socket.next()).toEqual({ type: 'PONG' });
    socket.ws.send(JSON.stringify({ type: 'clock_sync', clientTime: 1000 }));
    expect(await socket.next()).toMatchObject({ type: 'clock_sync_response', clientTime: 1000, serverTime: expect.any(Number) });
    socket.ws.send('not json at all');
    await call('mutation', [['zones.sync', { id: zoneId, command: 'play' }]]);
    expect(await socket.next()).toEqual({ type: 'play_pause', isPlaying: true });
    expect(await socket.next()).toMatchObject({ type: 'track_change', trackId: expect.any(Number), index: 0 });
    await call('mutation', [['zones.update', { id: zoneId, volume: 0.4 }]]);
    expect(await socket.next()).toEqual({ type: 'volume', volume: 0.4 });
    socket.ws.close(1000, 'unmount');
  });

  it('refuses a bad token and a zone of another account', async () => {
    const created = await call('mutation', [['zones.create', { name: 'Cuisine', deviceType: 'web' }]]);
    const zoneId = created.results[0].ok ? (created.results[0].data.id as string) : '';
    const base = `${service.url.replace('http', 'ws')}/api/zones/${zoneId}/ws`;
    await expect(open(`${base}?token=forged`)).rejects.toThrow('refused 401');
    const ok = await login('gerant@exemple.fr', 'motdepasse-solide');
    const jwt = (ok.body as { jwt: string }).jwt;
    await expect(open(`${base}?token=${encodeURIComponent(jwt)}`)).rejects.toThrow('refused 404');
  });
});

describe('malformed requests', () => {
  it.each([
    { name: 'procedure input that is not JSON', path: '/api/trpc/salons.list?batch=1&input=%7Boops', init: {} },
    {
      name: 'a polluting annotation path',
      path: `/api/trpc/salons.list?batch=1&input=${encodeURIComponent('{"0":{"json":{"limit":1},"meta":{"values":{"__proto__":["undefined"]},"v":1}}}')}`,
      init: {},
    },
    {
      name: 'an unknown annotation',
      path: `/api/trpc/salons.list?batch=1&input=${encodeURIComponent(JSON.stringify({ 0: { json: { limit: 1 }, meta: { values: { limit: ['weird'] }, v: 1 } } }))}`,
      init: {},
    },
    { name: 'a mutation sent with GET', path: '/api/trpc/zones.create?batch=1&input=%7B%7D', init: {} },
    { name: 'a mutation body that is not JSON', path: '/api/trpc/zones.create?batch=1', init: { method: 'POST', body: '{' } },
    { name: 'a chat without message', path: '/api/sav/chat', init: { method: 'POST', body: '{"sessionId":"x"}' } },
    { name: 'a body far too large', path: '/api/tracking/events', init: { method: 'POST', body: 'x'.repeat(2 * 1024 * 1024) } },
    { name: 'an identity route it does not offer', path: '/auth/v1/admin/users', init: {} },
    { name: 'an unknown path', path: '/../../etc/passwd', init: {} },
  ])('$name gets a 4xx and the service goes on', async ({ path, init }) => {
    const response = await fetch(`${service.url}${path}`, {
      headers: { Authorization: 'Bearer anon-bearer', 'content-type': 'application/json' },
      ...init,
    });
    expect(response.status).toBeGreaterThanOrEqual(400);
    expect(response.status).toBeLessThan(500);
    const health = await fetch(`${service.url}/health`);
    expect(health.status).toBe(200);
  });
});
