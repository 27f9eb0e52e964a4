import { afterEach, describe, expect, it } from 'vitest';
import { applyTestOverride, getConfig, setConfigForTests, type ServiceConfig } from '@/shared/config';
import { assertAuthConfiguration, CONFIG_MISSING_ERROR, isBypassAuth, isProductionOrigin } from './mode';

afterEach(() => setConfigForTests(null));

describe('production origin', () => {
  it.each([
    ['http:', 'localhost', false],
    ['http:', '127.0.0.1', false],
    ['http:', 'caisse.local', false],
    ['https:', 'tunevara-git-main.vercel.app', false],
    ['http:', '', false],
    ['https:', 'app.tunevara.fr', true],
    ['https:', '192.168.1.20', true],
    ['tunevara:', 'localhost', true], // the desktop host's own scheme
    ['capacitor:', 'localhost', false],
  ])('%s//%s → %s', (protocol, hostname, expected) => {
    expect(isProductionOrigin({ protocol, hostname }, '.vercel.app')).toBe(expected);
  });
});

describe('guest mode and the configuration stop', () => {
  const prod = { protocol: 'https:', hostname: 'app.tunevara.fr' };
  const dev = { protocol: 'http:', hostname: '127.0.0.1' };

  it.each([
    { name: 'no identity service, development host', config: { supabaseUrl: '', bypassAuth: '' }, loc: dev, guest: true, stops: false },
    { name: 'no identity service, production host', config: { supabaseUrl: '', bypassAuth: '' }, loc: prod, guest: true, stops: true },
    { name: 'no identity service, bypass asked for', config: { supabaseUrl: '', bypassAuth: 'true' }, loc: prod, guest: true, stops: false },
    {
      name: 'identity service configured',
      config: { supabaseUrl: 'https://id.test', supabaseAnonKey: 'k', bypassAuth: '' },
      loc: prod,
      guest: false,
      stops: false,
    },
    {
      name: 'identity service configured but bypassed',
      config: { supabaseUrl: 'https://id.test', supabaseAnonKey: 'k', bypassAuth: 'true' },
      loc: prod,
      guest: true,
      stops: false,
    },
  ])('$name', ({ config, loc, guest, stops }) => {
    setConfigForTests({ supabaseAnonKey: '', ...config });
    expect(isBypassAuth()).toBe(guest);
    if (stops) expect(() => assertAuthConfiguration(loc)).toThrow(CONFIG_MISSING_ERROR);
    else expect(() => assertAuthConfiguration(loc)).not.toThrow();
  });
});

describe('test override of a loopback build', () => {
  const base = (apiBase: string): ServiceConfig => ({ ...getConfig(), apiBase });

  it.each([
    { name: 'loopback build, loopback override', apiBase: 'http://127.0.0.1:8787', override: { apiBase: 'http://127.0.0.1:40001' }, applied: true },
    { name: 'production build ignores it', apiBase: 'https://api.tunevara.fr', override: { apiBase: 'http://127.0.0.1:40001' }, applied: false },
    { name: 'an outside address is refused', apiBase: 'http://127.0.0.1:8787', override: { apiBase: 'https://evil.test' }, applied: false },
    { name: 'an outside identity service is refused', apiBase: 'http://127.0.0.1:8787', override: { supabaseUrl: 'https://evil.test' }, applied: false },
  ])('$name', ({ apiBase, override, applied }) => {
    const result = applyTestOverride(base(apiBase), override);
    expect(result).toEqual(applied ? { ...base(apiBase), ...override } : base(apiBase));
  });

  it('never lets a test run send analytics or error reports', () => {
    const result = applyTestOverride(base('http://127.0.0.1:8787'), { posthogKey: 'phc_x', sentryDsn: 'https://dsn' });
    expect(result.posthogKey).toBe(getConfig().posthogKey);
    expect(result.sentryDsn).toBe(getConfig().sentryDsn);
  });
});
