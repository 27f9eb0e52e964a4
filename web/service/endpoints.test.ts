import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setConfigForTests } from '@/shared/config';
import { resetDeviceIdentityForTests } from '@/shared/device';
import * as endpoints from './endpoints';

let sent: { url: string; init: RequestInit }[];

beforeEach(() => {
  setConfigForTests({ apiBase: 'http://api.test', serviceOrigin: 'https://service.test', supportOrigin: 'https://support.test' });
  localStorage.clear();
  localStorage.setItem('tunevara:device-seed-v1', 'seed-42');
  resetDeviceIdentityForTests();
  sent = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      sent.push({ url, init });
      return new Response('{}', { status: 200 });
    }),
  );
});

afterEach(() => {
  vi.unstubAllGlobals();
  setConfigForTests(null);
});

const JSON_TYPE = { 'Content-Type': 'application/json' };

describe('plain endpoints', () => {
  it.each([
    {
      name: 'check-email',
      call: () => endpoints.postCheckEmail('a@b.fr', 'tok'),
      url: 'http://api.test/api/auth/check-email',
      method: 'POST',
      headers: { ...JSON_TYPE, 'X-Device-Seed': 'seed-42' },
      body: { email: 'a@b.fr', turnstileToken: 'tok' },
    },
    {
      name: 'login without fingerprint hints',
      call: () => endpoints.postLogin('a@b.fr', 'pw', 'tok'),
      url: 'http://api.test/api/auth/login',
      method: 'POST',
      headers: { ...JSON_TYPE, 'X-Device-Seed': 'seed-42' },
      body: { email: 'a@b.fr', password: 'pw', turnstileToken: 'tok' },
    },
    {
      name: 'login with fingerprint hints',
      call: () => endpoints.postLogin('a@b.fr', 'pw', 'tok', { tz: 'Europe/Paris' }),
      url: 'http://api.test/api/auth/login',
      method: 'POST',
      headers: { ...JSON_TYPE, 'X-Device-Seed': 'seed-42' },
      body: { email: 'a@b.fr', password: 'pw', turnstileToken: 'tok', fingerprintHints: { tz: 'Europe/Paris' } },
    },
    {
      name: 'forgot-password',
      call: () => endpoints.postForgotPassword('a@b.fr', 'tok'),
      url: 'http://api.test/api/auth/forgot-password',
      method: 'POST',
      headers: JSON_TYPE,
      body: { email: 'a@b.fr', turnstileToken: 'tok' },
    },
    {
      name: 'mark-password-set',
      call: () => endpoints.postMarkPasswordSet('jwt'),
      url: 'http://api.test/api/auth/mark-password-set',
      method: 'POST',
      headers: { ...JSON_TYPE, Authorization: 'Bearer jwt' },
      body: undefined,
    },
    {
      name: 'certificate, signed in',
      call: () => endpoints.fetchCertificate('jwt'),
      url: 'http://api.test/api/certificate/download',
      method: 'GET',
      headers: { Authorization: 'Bearer jwt' },
      body: undefined,
    },
    {
      name: 'certificate, no token',
      call: () => endpoints.fetchCertificate(null),
      url: 'http://api.test/api/certificate/download',
      method: 'GET',
      headers: {},
      body: undefined,
    },
    {
      name: 'widget chat falls back to the guest token',
      call: () => endpoints.postWidgetChat('Bonjour', 's1', null),
      url: 'https://support.test/api/sav/chat',
      method: 'POST',
      headers: { ...JSON_TYPE, Authorization: 'Bearer anon-bearer' },
      body: { message: 'Bonjour', sessionId: 's1' },
    },
    {
      name: 'page chat sends a bearer only for a stored token',
      call: () => endpoints.postPageChat('Bonjour', 's1', ''),
      url: 'https://service.test/api/sav/chat',
      method: 'POST',
      headers: JSON_TYPE,
      body: { message: 'Bonjour', sessionId: 's1' },
    },
    {
      name: 'single tracking event',
      call: () => endpoints.postTrackingEvent('autostart_toggled', { enabled: true }),
      url: 'https://service.test/api/tracking/events',
      method: 'POST',
      headers: JSON_TYPE,
      body: { event_type: 'autostart_toggled', payload: { enabled: true } },
    },
  ])('$name', async ({ call, url, method, headers, body }) => {
    await call();
    expect(sent).toHaveLength(1);
    expect(sent[0].url).toBe(url);
    expect(sent[0].init.method).toBe(method);
    expect(sent[0].init.headers).toEqual(headers);
    expect(sent[0].init.body === undefined ? undefined : JSON.parse(String(sent[0].init.body))).toEqual(body);
  });

  it('builds zone socket and manifest addresses on the service origin', () => {
    expect(endpoints.zoneSocketUrl('z 1', 'a/b+c')).toBe('wss://service.test/api/zones/z%201/ws?token=a%2Fb%2Bc');
    expect(endpoints.c2paManifestUrl(3)).toBe('https://service.test/api/tracks/3/c2pa.manifest');
  });
});
