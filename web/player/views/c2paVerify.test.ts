import { c2paVerify, clearManifestCache, MANIFEST_TTL_MS } from './c2paVerify';

const answer = (status: number, body: string, type = 'application/json') =>
  Promise.resolve(new Response(body, { status, headers: { 'content-type': type } }));

describe('c2paVerify', () => {
  beforeEach(() => clearManifestCache());
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['a JSON manifest is verified', () => answer(200, '{"claim":"ai"}'), 'verified'],
    ['an HTML fallback page attests nothing', () => answer(200, '<!doctype html><html></html>', 'text/html'), 'pending'],
    ['a 404 is pending', () => answer(404, 'nope'), 'pending'],
  ])('%s', async (_l, reply, status) => {
    vi.spyOn(globalThis, 'fetch').mockImplementation(reply as () => Promise<Response>);
    expect((await c2paVerify(3, 1000)).status).toBe(status);
  });

  it('reuses an answer for 5 minutes, and never caches a network failure', async () => {
    const fetchMock = vi.spyOn(globalThis, 'fetch').mockImplementation(() => answer(200, '{"a":1}'));
    await c2paVerify(5, 0);
    await c2paVerify(5, MANIFEST_TTL_MS - 1);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(String(fetchMock.mock.calls[0][0])).toBe('http://127.0.0.1:8787/api/tracks/5/c2pa.manifest');
    await c2paVerify(5, MANIFEST_TTL_MS);
    expect(fetchMock).toHaveBeenCalledTimes(2);

    vi.spyOn(console, 'warn').mockImplementation(() => {});
    fetchMock.mockImplementation(() => Promise.reject(new TypeError('offline')));
    expect((await c2paVerify(6, 0)).status).toBe('pending');
    fetchMock.mockImplementation(() => answer(200, '{"a":1}'));
    expect((await c2paVerify(6, 1)).status).toBe('verified');
  });
});
