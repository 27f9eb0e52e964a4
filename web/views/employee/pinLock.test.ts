import { beforeEach, describe, expect, it } from 'vitest';
import {
  KEY_EMPLOYEE_ATTEMPTS,
  KEY_EMPLOYEE_COOLDOWN_UNTIL,
  KEY_EMPLOYEE_LOCKOUTS,
  KEY_EMPLOYEE_PIN_HASH,
} from '@/shared/storage-keys';
import { checkPin, digestPin, legacyPinDigest } from './pinDigest';
import { cooldownUntil, storePin, verifyStoredPin } from './pinLock';

const T0 = Date.UTC(2026, 11, 15, 10, 0, 0);

// A cheap digest for the counting tests; the stored parameters say how to check it.
async function givenPin(pin: string) {
  localStorage.setItem(KEY_EMPLOYEE_PIN_HASH, await digestPin(pin, 1000));
}

async function failTimes(n: number, now: number) {
  let last = '';
  for (let i = 0; i < n; i++) {
    const v = await verifyStoredPin('0000', now);
    if (!v.ok) last = v.error;
  }
  return last;
}

describe('employee PIN lock', () => {
  beforeEach(() => localStorage.clear());

  it.each([['123'], ['12345'], ['12a4'], [''], [' 1234']])('refuses %j as a PIN', async (pin) => {
    expect(await storePin(pin)).toBe('PIN doit être 4 chiffres');
    expect(localStorage.getItem(KEY_EMPLOYEE_PIN_HASH)).toBeNull();
  });

  it('stores a salted slow digest, never the bare hash, and two devices differ', async () => {
    await storePin('1234');
    const first = localStorage.getItem(KEY_EMPLOYEE_PIN_HASH)!;
    expect(first).toMatch(/^pbkdf2-sha256\$600000\$[0-9a-f]{32}\$[0-9a-f]{64}$/);
    expect(first).not.toContain(await legacyPinDigest('1234'));
    await storePin('1234');
    expect(localStorage.getItem(KEY_EMPLOYEE_PIN_HASH)).not.toBe(first);
  });

  it('without a PIN reports it', async () => {
    expect(await verifyStoredPin('1234', T0)).toEqual({ ok: false, error: 'Aucun PIN configuré', cooldownUntil: 0 });
  });

  it('counts wrong PINs, locks out on the fifth and reports the remaining seconds', async () => {
    await givenPin('1234');
    expect(await failTimes(4, T0)).toBe('PIN incorrect (4/5)');
    expect(localStorage.getItem(KEY_EMPLOYEE_ATTEMPTS)).toBe('4');
    const fifth = await verifyStoredPin('0000', T0);
    expect(fifth).toEqual({ ok: false, error: '5 tentatives échouées. Cooldown 60s.', cooldownUntil: T0 + 60_000 });
    expect(localStorage.getItem(KEY_EMPLOYEE_ATTEMPTS)).toBeNull();
    // Even the right PIN is refused while the lock-out runs.
    expect(await verifyStoredPin('1234', T0 + 20_500)).toMatchObject({ ok: false, error: 'Bloqué pendant 40s' });
    expect(await verifyStoredPin('1234', T0 + 60_000)).toEqual({ ok: true });
  });

  it('a right PIN after three wrong ones unlocks and resets the count', async () => {
    await givenPin('1234');
    await failTimes(3, T0);
    expect(await verifyStoredPin('1234', T0)).toEqual({ ok: true });
    expect(await failTimes(1, T0)).toBe('PIN incorrect (1/5)');
  });

  it('each lock-out lasts longer, and a right PIN starts over', async () => {
    await givenPin('1234');
    let now = T0;
    const lengths: number[] = [];
    for (let i = 0; i < 5; i++) {
      await failTimes(4, now);
      const v = await verifyStoredPin('0000', now);
      if (v.ok) throw new Error('unexpected unlock');
      lengths.push(v.cooldownUntil - now);
      now = v.cooldownUntil;
    }
    expect(lengths).toEqual([60_000, 120_000, 300_000, 900_000, 900_000]);
    expect(await verifyStoredPin('1234', now)).toEqual({ ok: true });
    await failTimes(4, now);
    expect(await verifyStoredPin('0000', now)).toMatchObject({ cooldownUntil: now + 60_000 });
  });

  it('a lock-out survives a restart: it is read back from storage', async () => {
    await givenPin('1234');
    await failTimes(5, T0);
    // A fresh start reads only storage.
    expect(cooldownUntil(T0 + 1_000)).toBe(T0 + 60_000);
    expect(cooldownUntil(T0 + 60_000)).toBe(0);
  });

  it.each([
    ['a far-future end', T0 + 365 * 86_400_000, T0],
    ['a clock set back by a day', T0 + 60_000, T0 - 86_400_000],
  ])('%s never locks for longer than the lock-out', async (_name, storedEnd, now) => {
    localStorage.setItem(KEY_EMPLOYEE_COOLDOWN_UNTIL, String(storedEnd));
    localStorage.setItem(KEY_EMPLOYEE_LOCKOUTS, '1');
    expect(cooldownUntil(now)).toBe(now + 60_000);
    // Written back: the bound does not slide with the clock.
    expect(cooldownUntil(now + 30_000)).toBe(now + 60_000);
    expect(cooldownUntil(now + 60_000)).toBe(0);
  });

  it('reads a legacy bare digest and upgrades it on the first right PIN', async () => {
    localStorage.setItem(KEY_EMPLOYEE_PIN_HASH, await legacyPinDigest('4321'));
    expect(await verifyStoredPin('1111', T0)).toMatchObject({ ok: false, error: 'PIN incorrect (1/5)' });
    expect(localStorage.getItem(KEY_EMPLOYEE_PIN_HASH)).toBe(await legacyPinDigest('4321'));
    expect(await verifyStoredPin('4321', T0)).toEqual({ ok: true });
    const upgraded = localStorage.getItem(KEY_EMPLOYEE_PIN_HASH)!;
    expect(upgraded).toMatch(/^pbkdf2-sha256\$/);
    expect(await checkPin('4321', upgraded)).toEqual({ matches: true, legacy: false });
    expect(await verifyStoredPin('4321', T0)).toEqual({ ok: true });
  });

  it.each([['garbage'], ['pbkdf2-sha256$0$00$' + '0'.repeat(64)], ['pbkdf2-sha256$10$zz$' + '0'.repeat(64)]])(
    'an unreadable stored digest %j never matches',
    async (stored) => {
      expect((await checkPin('1234', stored)).matches).toBe(false);
    },
  );

  it('a digest checks only its own PIN', async () => {
    const stored = await digestPin('2580', 1000);
    expect((await checkPin('2580', stored)).matches).toBe(true);
    expect((await checkPin('2581', stored)).matches).toBe(false);
  });
});
