// The wire format of procedure calls, checked against a recorded fetch.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createServiceClient, type ServiceClient } from './client';

interface Recorded {
  url: string;
  method: string;
  headers: Record<string, string>;
  body: string | undefined;
}

type Answer = { status?: number; body: unknown } | Error;

function recorder(answers: (req: Recorded) => Answer) {
  const calls: Recorded[] = [];
  const fetchImpl = (async (input: RequestInfo | URL, init?: RequestInit) => {
    const headers: Record<string, string> = {};
    new Headers(init?.headers).forEach((v, k) => (headers[k] = v));
    const rec: Recorded = { url: String(input), method: init?.method ?? 'GET', headers, body: init?.body as string | undefined };
    calls.push(rec);
    const answer = answers(rec);
    if (answer instanceof Error) throw answer;
    const text = typeof answer.body === 'string' ? answer.body : JSON.stringify(answer.body);
    return new Response(text, { status: answer.status ?? 200, headers: { 'content-type': 'application/json' } });
  }) as typeof fetch;
  return { calls, fetchImpl };
}

const URL_BASE = 'http://127.0.0.1:8787/api/trpc';
const UNDEFINED_ENVELOPE = { json: null, meta: { values: ['undefined'], v: 1 } };

function ok(data: unknown) {
  return { result: { type: 'data', data: { json: data } } };
}

/** One success element per procedure of the batch. */
function echoAll(req: Recorded): Answer {
  const paths = decodeURIComponent(new URL(req.url).pathname.replace('/api/trpc/', '')).split(',');
  return { body: paths.map((p) => ok({ path: p })) };
}

function inputOf(url: string): unknown {
  const input = new URL(url).searchParams.get('input');
  return input === null ? undefined : JSON.parse(input);
}

let token: string | null = null;
let client: ServiceClient;
let calls: Recorded[];

function setup(answers: (req: Recorded) => Answer = echoAll) {
  const r = recorder(answers);
  calls = r.calls;
  client = createServiceClient({ url: URL_BASE, getToken: () => token, fetch: r.fetchImpl });
}

beforeEach(() => {
  token = 'anon-bearer';
  setup();
});

afterEach(() => {
  token = null;
});

describe('requests', () => {
  it('sends two queries of one pass as one GET, paths joined by a comma, inputs under "0" and "1"', async () => {
    const [a, b] = await Promise.all([client.query('zones.list', undefined), client.query('salons.mineCurrent', undefined)]);
    expect(a).toEqual({ path: 'zones.list' });
    expect(b).toEqual({ path: 'salons.mineCurrent' });
    expect(calls).toHaveLength(1);
    const input = { 0: UNDEFINED_ENVELOPE, 1: UNDEFINED_ENVELOPE };
    expect(calls[0].url).toBe(`${URL_BASE}/zones.list,salons.mineCurrent?batch=1&input=${encodeURIComponent(JSON.stringify(input))}`);
    expect(calls[0].method).toBe('GET');
    expect(calls[0].body).toBeUndefined();
    expect(calls[0].headers).toEqual({ authorization: 'Bearer anon-bearer' });
  });

  it('never mixes queries and mutations: one GET and one POST', async () => {
    await Promise.all([client.query('zones.list', undefined), client.mutation('zones.sync', { id: 'z1', command: 'play' })]);
    expect(calls.map((c) => c.method).sort()).toEqual(['GET', 'POST']);
  });

  it('sends a mutation without input as a POST whose body holds the envelope of undefined', async () => {
    await client.mutation('playlists.generateMadeForYou', undefined);
    expect(calls).toHaveLength(1);
    expect(calls[0].url).toBe(`${URL_BASE}/playlists.generateMadeForYou?batch=1`);
    expect(calls[0].method).toBe('POST');
    expect(calls[0].headers).toEqual({ 'content-type': 'application/json', authorization: 'Bearer anon-bearer' });
    expect(JSON.parse(calls[0].body!)).toEqual({ 0: UNDEFINED_ENVELOPE });
  });

  it.each([
    {
      name: 'a member marked undefined travels as null with its annotation',
      input: { limit: 200, lifecycleStage: undefined },
      envelope: { json: { limit: 200, lifecycleStage: null }, meta: { values: { lifecycleStage: ['undefined'] }, v: 1 } },
    },
    {
      name: 'a date travels as ISO text annotated "Date"',
      input: { nextActionAt: new Date(Date.UTC(2026, 2, 1, 9, 30)) },
      envelope: { json: { nextActionAt: '2026-03-01T09:30:00.000Z' }, meta: { values: { nextActionAt: ['Date'] }, v: 1 } },
    },
    { name: 'nothing to replace: no meta at all', input: { id: 'abc', limit: 20 }, envelope: { json: { id: 'abc', limit: 20 } } },
    {
      name: 'a key with a dot is escaped in annotation paths',
      input: { 'a.b': undefined },
      envelope: { json: { 'a.b': null }, meta: { values: { 'a\\.b': ['undefined'] }, v: 1 } },
    },
    {
      name: 'an object met twice is written twice and listed as shared',
      input: (() => {
        const shared = { x: 1 };
        return { a: shared, b: { c: shared } };
      })(),
      envelope: { json: { a: { x: 1 }, b: { c: { x: 1 } } }, meta: { referentialEqualities: { a: ['b.c'] }, v: 1 } },
    },
    {
      name: 'sets, maps, big integers and special numbers carry their annotations',
      input: { s: new Set([1]), m: new Map([['k', NaN]]), n: BigInt(12), z: -0 },
      envelope: {
        json: { s: [1], m: [['k', 'NaN']], n: '12', z: '-0' },
        meta: { values: { s: ['set'], m: ['map', { '0.1': ['number'] }], n: ['bigint'], z: ['number'] }, v: 1 },
      },
    },
  ])('$name', async ({ input, envelope }) => {
    await client.query('salons.list', input);
    expect(inputOf(calls[0].url)).toEqual({ 0: envelope });
  });

  it('refuses an input with a prototype-polluting key before sending anything', async () => {
    const input = JSON.parse('{"__proto__": {"x": 1}}') as unknown;
    await expect(client.mutation('zones.update', input)).rejects.toThrow(
      'Detected property __proto__. This is a prototype pollution risk, please remove it from your object.',
    );
    expect(calls).toHaveLength(0);
  });

  it('reads the token when each batch leaves, and sends no header without one', async () => {
    token = null;
    await client.query('zones.list', undefined);
    token = 'jwt-1';
    const pending = client.query('zones.list', undefined);
    token = 'jwt-2'; // obtained before the zero-delay window closes: used for this batch
    await pending;
    expect(calls[0].headers).toEqual({});
    expect(calls[1].headers).toEqual({ authorization: 'Bearer jwt-2' });
  });
});

describe('answers', () => {
  const three = () =>
    Promise.allSettled([
      client.query('zones.list', undefined),
      client.query('salons.mineCurrent', undefined),
      client.query('playlists.listDefaults', undefined),
    ]);

  function messages(results: PromiseSettledResult<unknown>[]) {
    return results.map((r) => (r.status === 'fulfilled' ? { ok: r.value } : (r.reason as Error).message));
  }

  it.each([
    {
      name: 'one error object fails every operation with its message',
      answer: { status: 401, body: { error: { json: { code: -32001, message: 'Authentification requise' } } } },
      expected: ['Authentification requise', 'Authentification requise', 'Authentification requise'],
    },
    {
      name: 'one success object answers every operation',
      answer: { body: ok(7) },
      expected: [{ ok: 7 }, { ok: 7 }, { ok: 7 }],
    },
    {
      name: 'an HTTP 500 whose body is an array is decoded element by element',
      answer: { status: 500, body: [ok(1), { error: { json: { code: -32603, message: 'boom' } } }, ok(3)] },
      expected: [{ ok: 1 }, 'boom', { ok: 3 }],
    },
    {
      name: 'missing elements fail with "Missing result"',
      answer: { body: [ok(1)] },
      expected: [{ ok: 1 }, 'Missing result', 'Missing result'],
    },
    {
      name: 'malformed elements fail with "Unable to transform response from server"',
      answer: {
        body: [
          { error: { json: { message: 'no code' } } },
          { error: { json: 'just text' } },
          { result: { data: { json: 1, meta: { values: ['custom-class'], v: 1 } } } },
        ],
      },
      expected: [
        'Unable to transform response from server',
        'Unable to transform response from server',
        'Unable to transform response from server',
      ],
    },
    {
      name: 'an error whose message is not text fails with "Unknown error"',
      answer: { body: [{ error: { json: { code: -32600, message: 42 } } }, ok(2), ok(3)] },
      expected: ['Unknown error', { ok: 2 }, { ok: 3 }],
    },
    {
      name: 'a body that is not JSON fails the whole batch',
      answer: { body: '<html>502</html>', status: 502 },
      expected: 'all-failed',
    },
    {
      name: 'a transport failure fails the whole batch with its message',
      answer: new TypeError('Failed to fetch'),
      expected: ['Failed to fetch', 'Failed to fetch', 'Failed to fetch'],
    },
  ])('$name', async ({ answer, expected }) => {
    setup(() => answer);
    const results = await three();
    expect(calls).toHaveLength(1);
    if (expected === 'all-failed') {
      expect(results.every((r) => r.status === 'rejected')).toBe(true);
    } else {
      expect(messages(results)).toEqual(expected);
    }
  });

  it('restores annotated values and keeps the error data', async () => {
    setup(() => ({
      body: [
        {
          result: {
            data: { json: { at: '2026-03-01T09:30:00.000Z', ids: [1, 2] }, meta: { values: { at: ['Date'], ids: ['set'] }, v: 1 } },
          },
        },
        { error: { json: { code: -32600, message: 'Données invalides', data: { code: 'BAD_REQUEST', httpStatus: 400 } } } },
      ],
    }));
    const [value, failure] = await Promise.allSettled([
      client.query('businessProfile.get', undefined),
      client.query('zones.list', undefined),
    ]);
    expect(value.status === 'fulfilled' && value.value).toEqual({ at: new Date('2026-03-01T09:30:00.000Z'), ids: new Set([1, 2]) });
    const error = (failure as PromiseRejectedResult).reason as Error & { data?: unknown };
    expect(error.message).toBe('Données invalides');
    expect(error.data).toEqual({ code: 'BAD_REQUEST', httpStatus: 400 });
  });
});
