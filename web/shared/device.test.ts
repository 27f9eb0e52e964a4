import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getDeviceFingerprint, getDeviceSeed, makeSeed, resetDeviceIdentityForTests } from './device';

const SEED = 'tunevara:device-seed-v1';
const FINGERPRINT = 'tunevara:device-fingerprint';

beforeEach(() => {
  localStorage.clear();
  resetDeviceIdentityForTests();
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

/** Local storage that throws on every read and write. */
function refuseStorage() {
  const denied = () => {
    throw new Error('denied');
  };
  vi.spyOn(Storage.prototype, 'getItem').mockImplementation(denied);
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(denied);
}

describe('device seed', () => {
  it('is made once, stored as plain text, and returned again', async () => {
    const first = await getDeviceSeed();
    expect(first).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(localStorage.getItem(SEED)).toBe(first);
    resetDeviceIdentityForTests(); // a new run reads it back
    expect(await getDeviceSeed()).toBe(first);
  });

  it('sends a seed put into storage by hand unchanged', async () => {
    localStorage.setItem(SEED, 'any text at all');
    expect(await getDeviceSeed()).toBe('any text at all');
  });

  it('shares one pending lookup between concurrent first callers and writes once', async () => {
    const write = vi.spyOn(Storage.prototype, 'setItem');
    const [a, b, c] = await Promise.all([getDeviceSeed(), getDeviceSeed(), getDeviceSeed()]);
    expect(new Set([a, b, c]).size).toBe(1);
    expect(write.mock.calls.filter(([key]) => key === SEED)).toHaveLength(1);
  });

  it('is used for this run when storage refuses it', async () => {
    refuseStorage();
    const seed = await getDeviceSeed();
    expect(seed).toBeTruthy();
    expect(await getDeviceSeed()).toBe(seed);
  });

  it('falls back to random bytes, then to a time-based text', () => {
    vi.stubGlobal('crypto', { getRandomValues: (a: Uint8Array) => a.fill(0xff) });
    expect(makeSeed()).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
    vi.stubGlobal('crypto', undefined);
    expect(makeSeed()).toMatch(/^fallback-\d+-[0-9a-z]+$/);
  });
});

describe('device fingerprint', () => {
  it('is a version-7 UUID stored on first need and kept', async () => {
    const fp = await getDeviceFingerprint();
    expect(fp).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(localStorage.getItem(FINGERPRINT)).toBe(fp);
    resetDeviceIdentityForTests();
    expect(await getDeviceFingerprint()).toBe(fp);
  });

  it('is made once when several callers ask at the same time', async () => {
    const all = await Promise.all([getDeviceFingerprint(), getDeviceFingerprint(), getDeviceFingerprint()]);
    expect(new Set(all).size).toBe(1);
    expect(localStorage.getItem(FINGERPRINT)).toBe(all[0]);
  });

  it('is made afresh (not stored) when storage fails altogether', async () => {
    refuseStorage();
    const fp = await getDeviceFingerprint();
    expect(fp).toMatch(/^[0-9a-f-]{36}$/);
    expect(await getDeviceFingerprint()).toBe(fp);
  });
});
