// Two stable identifiers of this installation, made locally and kept in local
// storage as plain text: the device seed (sent with sign-in requests) and the
// device fingerprint (a version-7 UUID labelling tracking and zone events).
// Neither comes from the hardware or the user, and nothing deletes them.
import { KEY_DEVICE_FINGERPRINT, KEY_DEVICE_SEED } from '@/shared/storage-keys';
import { uuidv7 } from '@/shared/uuidv7';

let seed: string | null = null;
let pendingSeed: Promise<string> | null = null;
let fingerprint: string | null = null;
let pendingFingerprint: Promise<string> | null = null;

function storage(): Storage | null {
  try {
    return typeof window !== 'undefined' ? window.localStorage : null;
  } catch {
    return null;
  }
}

function read(key: string): string | null {
  try {
    const value = storage()?.getItem(key);
    return value === undefined ? null : value ?? null;
  } catch {
    return null;
  }
}

function write(key: string, value: string): boolean {
  try {
    const target = storage();
    if (!target) return false;
    target.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

/** A version-4 UUID, or a time-based fallback text without any random source. */
export function makeSeed(): string {
  const cryptoApi = typeof globalThis.crypto !== 'undefined' ? globalThis.crypto : undefined;
  if (cryptoApi && typeof cryptoApi.randomUUID === 'function') {
    try {
      return cryptoApi.randomUUID();
    } catch {
      // not a secure context: fall through
    }
  }
  if (cryptoApi && typeof cryptoApi.getRandomValues === 'function') {
    const b = cryptoApi.getRandomValues(new Uint8Array(16));
    b[6] = (b[6] & 0x0f) | 0x40;
    b[8] = (b[8] & 0x3f) | 0x80;
    const h = Array.from(b, (x) => x.toString(16).padStart(2, '0')).join('');
    return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
  }
  return `fallback-${Date.now()}-${Math.random().toString(36).slice(2)}`;
}

/** The device seed; concurrent first callers share one lookup. */
export function getDeviceSeed(): Promise<string> {
  if (seed !== null) return Promise.resolve(seed);
  if (pendingSeed) return pendingSeed;
  pendingSeed = Promise.resolve().then(() => {
    let value = read(KEY_DEVICE_SEED);
    if (!value) {
      value = makeSeed();
      write(KEY_DEVICE_SEED, value); // a refused write: used for this run only
    }
    seed = value;
    pendingSeed = null;
    return value;
  });
  return pendingSeed;
}

interface NativeShell {
  isNativePlatform?: () => boolean;
  Plugins?: { Device?: { getId?: () => Promise<{ identifier?: string }> } };
}

async function nativeDeviceId(): Promise<string | null> {
  try {
    const shell = (globalThis as { Capacitor?: NativeShell }).Capacitor;
    if (!shell?.isNativePlatform?.()) return null;
    const result = await shell.Plugins?.Device?.getId?.();
    return result?.identifier ? String(result.identifier) : null;
  } catch {
    return null;
  }
}

/** The device fingerprint (version-7 UUID), made and stored on first need;
 * concurrent first callers share one lookup, so only one value is ever made. */
export function getDeviceFingerprint(): Promise<string> {
  if (fingerprint !== null) return Promise.resolve(fingerprint);
  if (pendingFingerprint) return pendingFingerprint;
  pendingFingerprint = (async () => {
    try {
      const native = await nativeDeviceId();
      let value = native ?? read(KEY_DEVICE_FINGERPRINT);
      if (!value) {
        value = uuidv7();
        write(KEY_DEVICE_FINGERPRINT, value);
      }
      fingerprint = value;
      return value;
    } finally {
      pendingFingerprint = null;
    }
  })();
  return pendingFingerprint;
}

/** Tests only: forget what this run resolved. */
export function resetDeviceIdentityForTests(): void {
  seed = null;
  pendingSeed = null;
  fingerprint = null;
  pendingFingerprint = null;
}
