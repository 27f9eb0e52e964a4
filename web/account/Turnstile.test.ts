import { afterEach, describe, expect, it, vi } from 'vitest';
import { challengeSiteKey, TURNSTILE_TEST_SITE_KEY } from './Turnstile';

describe('challenge site key', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['configured, production build', '0x4AAAAkey', false, '0x4AAAAkey'],
    ['configured, development build', '0x4AAAAkey', true, '0x4AAAAkey'],
    ['empty, development build: the always-pass key', '', true, TURNSTILE_TEST_SITE_KEY],
    ['empty, production build: no widget', '', false, ''],
  ])('%s', (_name, configured, development, expected) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(challengeSiteKey(configured, development)).toBe(expected);
  });

  it('a production build without a key says so in the console once', async () => {
    vi.resetModules();
    const fresh = await import('./Turnstile');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    fresh.challengeSiteKey('', false);
    fresh.challengeSiteKey('', false);
    const said = warn.mock.calls.filter(([text]) => String(text).includes('APP_TURNSTILE_SITE_KEY'));
    expect(said).toHaveLength(1);
  });
});
