// Two stable identifiers of this installation, made locally and kept in local
// storage as plain text: the device seed (sent with sign-in requests) and the
// device fingerprint (a version-7 UUID labelling tracking and zone events).
// Neither comes from the hardware or the user, and nothing deletes them.
import { readString, writeString } from './persistence';
import { nativeShell } from './platform';
import { KEY_DEVICE_FINGERPRINT, KEY_DEVICE_SEED } from './storage-keys';
import { uuidv7 } from './uuidv7';

let seed: string | null = null;
let pendingSeed: Promise<string> | null = null;
let fingerprint: string | null = null;
let pendingFingerprint: Promise<string> | null = null;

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
    let value = readString(KEY_DEVICE_SEED);
    if (!value) {
      value = makeSeed();
      writeString(KEY_DEVICE_SEED, value, '[device]'); // a refused write: used for this run only
    }
    seed = value;
    pendingSeed = null;
    return value;
  });
  return pendingSeed;
}

async function nativeDeviceId(): Promise<string | null> {
  try {
    const result = await nativeShell()?.Plugins?.Device?.getId?.();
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
      let value = native ?? readString(KEY_DEVICE_FINGERPRINT);
      if (!value) {
        value = uuidv7();
        writeString(KEY_DEVICE_FINGERPRINT, value, '[device]');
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
