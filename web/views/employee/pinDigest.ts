// The employee PIN is four digits: ten thousand values, so a fast digest would
// give it away in a blink. It is kept as a slow, salted PBKDF2 digest stored with
// its parameters ("pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>"). Digests
// written by earlier versions (a bare SHA-256 in hex) are still read, and replaced
// by the slow form on the first right PIN.

export const PIN_DIGEST_SCHEME = 'pbkdf2-sha256';
export const PIN_DIGEST_ITERATIONS = 600_000;
const SALT_BYTES = 16;
const DIGEST_BITS = 256;

const LEGACY_DIGEST = /^[0-9a-f]{64}$/;

interface SlowDigest {
  iterations: number;
  salt: Uint8Array;
  digest: string;
}

function toHex(bytes: ArrayBuffer | Uint8Array): string {
  return Array.from(bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes), (b) => b.toString(16).padStart(2, '0')).join('');
}

function fromHex(hex: string): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(hex.length / 2);
  for (let i = 0; i < out.length; i++) out[i] = parseInt(hex.slice(i * 2, i * 2 + 2), 16);
  return out;
}

function parseSlow(stored: string): SlowDigest | null {
  const parts = stored.split('$');
  if (parts.length !== 4 || parts[0] !== PIN_DIGEST_SCHEME) return null;
  const iterations = Number(parts[1]);
  if (!Number.isSafeInteger(iterations) || iterations < 1) return null;
  if (!/^([0-9a-f]{2})+$/.test(parts[2]) || !/^[0-9a-f]{64}$/.test(parts[3])) return null;
  return { iterations, salt: fromHex(parts[2]), digest: parts[3] };
}

async function pbkdf2(pin: string, salt: Uint8Array<ArrayBuffer>, iterations: number): Promise<string> {
  const key = await crypto.subtle.importKey('raw', new TextEncoder().encode(pin), 'PBKDF2', false, ['deriveBits']);
  const bits = await crypto.subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt, iterations }, key, DIGEST_BITS);
  return toHex(bits);
}

/** The bare SHA-256 form of earlier versions; kept only to read what they stored. */
export async function legacyPinDigest(pin: string): Promise<string> {
  return toHex(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(pin)));
}

/** A new slow digest of the PIN with a fresh random salt, ready to store. */
export async function digestPin(pin: string, iterations = PIN_DIGEST_ITERATIONS): Promise<string> {
  const salt = crypto.getRandomValues(new Uint8Array(SALT_BYTES));
  return `${PIN_DIGEST_SCHEME}$${iterations}$${toHex(salt)}$${await pbkdf2(pin, salt, iterations)}`;
}

function sameText(a: string, b: string): boolean {
  if (a.length !== b.length) return false;
  let diff = 0;
  for (let i = 0; i < a.length; i++) diff |= a.charCodeAt(i) ^ b.charCodeAt(i);
  return diff === 0;
}

export interface PinCheck {
  matches: boolean;
  /** True when the stored digest is of the old fast form and should be rewritten. */
  legacy: boolean;
}

/** Checks a PIN against a stored digest of either form; an unreadable digest never matches. */
export async function checkPin(pin: string, stored: string): Promise<PinCheck> {
  const slow = parseSlow(stored);
  if (slow) return { matches: sameText(await pbkdf2(pin, slow.salt as Uint8Array<ArrayBuffer>, slow.iterations), slow.digest), legacy: false };
  if (LEGACY_DIGEST.test(stored)) return { matches: sameText(await legacyPinDigest(pin), stored), legacy: true };
  return { matches: false, legacy: false };
}
