import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetUuidv7ForTests, uuidv7 } from './uuidv7';

const FORMAT = /^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

function withRandom(bytes: number[]) {
  vi.spyOn(globalThis.crypto, 'getRandomValues').mockImplementation(((array: Uint8Array) => {
    array.set(bytes);
    return array;
  }) as unknown as Crypto['getRandomValues']);
}

describe('uuidv7', () => {
  beforeEach(() => resetUuidv7ForTests());
  afterEach(() => vi.restoreAllMocks());

  it('lays out the millisecond, the version, the variant and the counter', () => {
    vi.spyOn(Date, 'now').mockReturnValue(0x0123456789ab);
    withRandom([0, 0, 0, 0, 0, 0, 0x01, 0x02, 0x03, 0x04, 0xff, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5]);
    // counter = (1 << 23) | (2 << 16) | (3 << 8) | 4 = 0x00820304, spread over the version
    // nibble (7, then 0), byte 7 (08), the variant byte (88), byte 9 (0c) and the top six
    // bits of byte 10, whose last two bits come from the random byte (0xff → 13).
    expect(uuidv7()).toBe('01234567-89ab-7008-880c-13a1a2a3a4a5');
  });

  it('orders ids of one millisecond by creation and keeps their first 12 digits', () => {
    vi.spyOn(Date, 'now').mockReturnValue(1_767_225_600_000);
    const ids = Array.from({ length: 200 }, () => uuidv7());
    expect(new Set(ids.map((id) => id.replace(/-/g, '').slice(0, 12))).size).toBe(1);
    expect([...ids].sort()).toEqual(ids);
    for (const id of ids) expect(id).toMatch(FORMAT);
  });

  it('stays increasing when the clock goes back', () => {
    const now = vi.spyOn(Date, 'now').mockReturnValue(2_000_000);
    const first = uuidv7();
    now.mockReturnValue(1_000_000);
    const second = uuidv7();
    expect(second > first).toBe(true);
  });

  it('fails without a cryptographic random source', () => {
    vi.stubGlobal('crypto', undefined);
    try {
      expect(() => uuidv7()).toThrow(/random source/);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
