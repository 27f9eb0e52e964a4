// Version-7 UUIDs (millisecond timestamp + a per-run 32-bit counter), so that ids
// made in one run are strictly increasing, even within one millisecond.

let lastMillis = 0;
let counter = 0;

function randomBytes(): Uint8Array {
  const source = typeof globalThis.crypto !== 'undefined' ? globalThis.crypto : undefined;
  if (!source || typeof source.getRandomValues !== 'function') {
    throw new Error('uuidv7: no cryptographic random source available');
  }
  return source.getRandomValues(new Uint8Array(16));
}

function hex(bytes: Uint8Array): string {
  let out = '';
  for (const byte of bytes) out += byte.toString(16).padStart(2, '0');
  return `${out.slice(0, 8)}-${out.slice(8, 12)}-${out.slice(12, 16)}-${out.slice(16, 20)}-${out.slice(20)}`;
}

export function uuidv7(): string {
  const r = randomBytes();
  const now = Date.now();
  if (now > lastMillis) {
    counter = ((r[6] << 23) | (r[7] << 16) | (r[8] << 8) | r[9]) >>> 0;
    lastMillis = now;
  } else {
    counter = (counter + 1) >>> 0;
    if (counter === 0) lastMillis += 1;
  }

  const bytes = new Uint8Array(16);
  // 48-bit big-endian millisecond timestamp (beyond 32 bits: use division).
  let ms = lastMillis;
  for (let i = 5; i >= 0; i--) {
    bytes[i] = ms % 256;
    ms = Math.floor(ms / 256);
  }
  bytes[6] = 0x70 | ((counter >>> 28) & 0x0f);
  bytes[7] = (counter >>> 20) & 0xff;
  bytes[8] = 0x80 | ((counter >>> 14) & 0x3f);
  bytes[9] = (counter >>> 6) & 0xff;
  bytes[10] = ((counter << 2) & 0xff) | (r[10] & 0x03);
  for (let i = 11; i < 16; i++) bytes[i] = r[i];
  return hex(bytes);
}

/** Tests only: forget the last millisecond and counter. */
export function resetUuidv7ForTests(): void {
  lastMillis = 0;
  counter = 0;
}
