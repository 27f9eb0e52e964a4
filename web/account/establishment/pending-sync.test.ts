// Pending records against the real stand-in service over HTTP on the loopback address.
// @vitest-environment jsdom
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { removeDir, startService, tempDir, type RunningService } from '@devservice/test-harness';
import { KEY_AI_DISCLOSURE_PENDING, KEY_IDENTITY_PENDING, KEY_PREFERENCES_PENDING } from '@/shared/storage-keys';
import { createServiceClient, setServiceClientForTests } from '@/service/client';
import { pendingIdentity, pendingPreferences, retryAllPending, retryPending, sendPending } from './pending-sync';

let service: RunningService;
let dataDir: string;

const IDENTITY = {
  legalName: 'SAS Le Comptoir',
  siret: '73282932000074',
  representativeName: 'Claire Martin',
  address: '12 rue de la Paix, 75002 Paris',
  sonorizedZones: 'Salle',
};

function pointClientAt(url: string) {
  setServiceClientForTests(createServiceClient({ url: `${url}/api/trpc`, getToken: () => 'anon-bearer', fetch: globalThis.fetch }));
}

async function dev(path: string, body?: unknown, method = 'POST') {
  await fetch(`${service.url}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
}

async function storedIdentity() {
  const rows = service.db.prepare('SELECT siret, identity_completed FROM business_profiles').all() as { siret: string | null }[];
  return rows.map((r) => r.siret);
}

beforeAll(async () => {
  dataDir = tempDir('pending-sync-');
  service = await startService({ port: 0, dataDir, inspect: true, quiet: true });
});

afterAll(async () => {
  setServiceClientForTests(null);
  await service.close();
  removeDir(dataDir);
});

beforeEach(() => pointClientAt(service.url));

describe('pending records', () => {
  it('an identity the service accepts leaves no pending key', async () => {
    expect(await sendPending(pendingIdentity, IDENTITY)).toEqual({ outcome: 'sent' });
    expect(localStorage.getItem(KEY_IDENTITY_PENDING)).toBeNull();
    expect(await storedIdentity()).toContain('73282932000074');
  });

  it.each([
    { name: 'a server error', fault: 503, outcome: 'kept' },
    { name: 'an expired session', fault: 401, outcome: 'kept' },
  ])('$name keeps the identity for the next start', async ({ fault, outcome }) => {
    await dev('/__dev/fail-next', { path: '/api/trpc/businessProfile.setEstablishmentIdentity', status: fault });
    const result = await sendPending(pendingIdentity, IDENTITY);
    expect(result.outcome).toBe(outcome);
    expect(JSON.parse(localStorage.getItem(KEY_IDENTITY_PENDING)!)).toEqual(IDENTITY);
  });

  it('a service out of reach keeps it; the next start sends it and removes the key', async () => {
    pointClientAt('http://127.0.0.1:9'); // nothing listens there
    expect((await sendPending(pendingIdentity, IDENTITY)).outcome).toBe('kept');
    pointClientAt(service.url);
    expect(await retryPending(pendingIdentity)).toBe('sent');
    expect(localStorage.getItem(KEY_IDENTITY_PENDING)).toBeNull();
  });

  it.each([
    { name: 'refused as invalid', stored: JSON.stringify({ ...IDENTITY, siret: '1234567890123' }), outcome: 'dropped', requests: 1 },
    { name: 'not JSON', stored: '{oops', outcome: 'dropped', requests: 0 },
    { name: 'missing fields', stored: JSON.stringify({ legalName: 'A' }), outcome: 'dropped', requests: 0 },
    { name: 'absent', stored: null, outcome: 'none', requests: 0 },
  ])('at start, a pending identity $name → $outcome', async ({ stored, outcome, requests }) => {
    if (stored !== null) localStorage.setItem(KEY_IDENTITY_PENDING, stored);
    await dev('/__dev/requests', undefined, 'DELETE');
    expect(await retryPending(pendingIdentity)).toBe(outcome);
    expect(localStorage.getItem(KEY_IDENTITY_PENDING)).toBeNull();
    const log = (await (await fetch(`${service.url}/__dev/requests`)).json()) as { requests: { path: string }[] };
    expect(log.requests.filter((r) => r.path.includes('setEstablishmentIdentity'))).toHaveLength(requests);
  });

  it('a hung service counts as a failure after the time-out, and the record is kept', async () => {
    await dev('/__dev/hang', { match: 'userPreferences.set' });
    vi.useFakeTimers({ shouldAdvanceTime: true, toFake: ['setTimeout', 'clearTimeout'] });
    try {
      const prefs = { businessType: 'bar', ambiance: null, moods: [], energyLevel: 'equilibre', lyricsPreference: 'both', daypartMode: 'evolutive', negativeFilters: [], sourceMetadata: {}, markCompleted: true as const };
      const pending = sendPending(pendingPreferences, prefs);
      await vi.advanceTimersByTimeAsync(13_000);
      expect((await pending).outcome).toBe('kept');
      expect(JSON.parse(localStorage.getItem(KEY_PREFERENCES_PENDING)!)).toMatchObject({ businessType: 'bar' });
    } finally {
      vi.useRealTimers();
      await dev('/__dev/hang', undefined, 'DELETE');
    }
    expect(await retryPending(pendingPreferences)).toBe('sent');
    const row = service.db.prepare('SELECT business_type, completed FROM user_preferences').get() as { business_type: string; completed: number };
    expect(row).toEqual({ business_type: 'bar', completed: 1 });
  });

  it('the disclosure acknowledgement pending at start is recorded once, then forgotten', async () => {
    localStorage.setItem(KEY_AI_DISCLOSURE_PENDING, 'true');
    const before = (service.db.prepare('SELECT COUNT(*) AS n FROM compliance_acks').get() as { n: number }).n;
    await retryAllPending();
    await retryAllPending();
    expect(localStorage.getItem(KEY_AI_DISCLOSURE_PENDING)).toBeNull();
    expect((service.db.prepare('SELECT COUNT(*) AS n FROM compliance_acks').get() as { n: number }).n).toBe(before + 1);
  });
});
