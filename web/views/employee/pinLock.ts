// The rules of the employee lock, over local storage and a given clock: wrong PINs
// count towards a lock-out, each lock-out lasts longer than the one before, and a
// stored end is never trusted for longer than the lock-out it records (a clock set
// back or a tampered value cannot lock the pad for hours).
import { readString, removeKey, writeString } from '@/shared/persistence';
import {
  KEY_EMPLOYEE_ATTEMPTS,
  KEY_EMPLOYEE_COOLDOWN_UNTIL,
  KEY_EMPLOYEE_LOCKOUTS,
  KEY_EMPLOYEE_PIN_HASH,
} from '@/shared/storage-keys';
import { checkPin, digestPin } from './pinDigest';

export const MAX_ATTEMPTS = 5;
/** Length of the first, second, third and every later lock-out. */
export const LOCKOUT_STEPS_MS = [60_000, 120_000, 300_000, 900_000] as const;

const LOG_PREFIX = '[useEmployeeLock]';

export const PIN_FORMAT_ERROR = 'PIN doit être 4 chiffres';
export const NO_PIN_ERROR = 'Aucun PIN configuré';

function readCount(key: string): number {
  const value = Number(readString(key));
  return Number.isSafeInteger(value) && value > 0 ? value : 0;
}

/** Length of the lock-out that follows `previous` earlier ones. */
export function lockoutLength(previous: number): number {
  return LOCKOUT_STEPS_MS[Math.min(Math.max(previous, 0), LOCKOUT_STEPS_MS.length - 1)];
}

export function hasStoredPin(): boolean {
  return !!readString(KEY_EMPLOYEE_PIN_HASH);
}

export function failedAttempts(): number {
  return readCount(KEY_EMPLOYEE_ATTEMPTS);
}

/**
 * End of the running lock-out in ms since the epoch, or 0 when none runs. A stored
 * end further away than the recorded lock-out's length is brought back to now +
 * that length (and written back, so it cannot slide with the clock).
 */
export function cooldownUntil(now: number): number {
  const until = Number(readString(KEY_EMPLOYEE_COOLDOWN_UNTIL));
  if (!Number.isFinite(until) || until <= now) return 0;
  const longest = lockoutLength(readCount(KEY_EMPLOYEE_LOCKOUTS) - 1);
  if (until - now <= longest) return until;
  const bounded = now + longest;
  writeString(KEY_EMPLOYEE_COOLDOWN_UNTIL, String(bounded), LOG_PREFIX);
  return bounded;
}

export function remainingSeconds(until: number, now: number): number {
  return Math.max(0, Math.ceil((until - now) / 1000));
}

export function isFourDigits(pin: string): boolean {
  return /^[0-9]{4}$/.test(pin);
}

/** Stores the PIN's slow digest and clears the counters; returns an error text or null. */
export async function storePin(pin: string): Promise<string | null> {
  if (!isFourDigits(pin)) return PIN_FORMAT_ERROR;
  if (!writeString(KEY_EMPLOYEE_PIN_HASH, await digestPin(pin), LOG_PREFIX)) return "Impossible d'enregistrer le PIN";
  removeKey(KEY_EMPLOYEE_ATTEMPTS);
  removeKey(KEY_EMPLOYEE_COOLDOWN_UNTIL);
  removeKey(KEY_EMPLOYEE_LOCKOUTS);
  return null;
}

export type PinVerdict = { ok: true } | { ok: false; error: string; cooldownUntil: number };

/** Checks a PIN at `now`, counting a wrong one and starting a lock-out on the last allowed attempt. */
export async function verifyStoredPin(pin: string, now: number): Promise<PinVerdict> {
  const running = cooldownUntil(now);
  if (running) return { ok: false, error: `Bloqué pendant ${remainingSeconds(running, now)}s`, cooldownUntil: running };
  const stored = readString(KEY_EMPLOYEE_PIN_HASH);
  if (!stored) return { ok: false, error: NO_PIN_ERROR, cooldownUntil: 0 };

  const { matches, legacy } = await checkPin(pin, stored);
  if (matches) {
    removeKey(KEY_EMPLOYEE_ATTEMPTS);
    removeKey(KEY_EMPLOYEE_COOLDOWN_UNTIL);
    removeKey(KEY_EMPLOYEE_LOCKOUTS);
    if (legacy) writeString(KEY_EMPLOYEE_PIN_HASH, await digestPin(pin), LOG_PREFIX);
    return { ok: true };
  }

  const attempts = failedAttempts() + 1;
  if (attempts < MAX_ATTEMPTS) {
    writeString(KEY_EMPLOYEE_ATTEMPTS, String(attempts), LOG_PREFIX);
    return { ok: false, error: `PIN incorrect (${attempts}/${MAX_ATTEMPTS})`, cooldownUntil: 0 };
  }
  const lockouts = readCount(KEY_EMPLOYEE_LOCKOUTS);
  const length = lockoutLength(lockouts);
  const until = now + length;
  writeString(KEY_EMPLOYEE_LOCKOUTS, String(lockouts + 1), LOG_PREFIX);
  writeString(KEY_EMPLOYEE_COOLDOWN_UNTIL, String(until), LOG_PREFIX);
  removeKey(KEY_EMPLOYEE_ATTEMPTS);
  return {
    ok: false,
    error: `${MAX_ATTEMPTS} tentatives échouées. Cooldown ${length / 1000}s.`,
    cooldownUntil: until,
  };
}
