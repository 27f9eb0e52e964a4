import { describe, expect, it } from 'vitest';
import { REMINDER_LEAD_MS, reminderId, reminderNotification } from './reminder';

describe('reminder ids', () => {
  it.each([
    ['0b2a4c6e-1111-4222-8333-444455556666', 0x0b2a4c6e],
    ['7fffffff-0000-4000-8000-000000000000', 1], // 2^31 - 1 folds, and 0 becomes 1
    ['ffffffff-0000-4000-8000-000000000000', 1],
    ['80000000-0000-4000-8000-000000000000', 1],
    ['c0ffee12-0000-4000-8000-000000000000', 0xc0ffee12 % 0x7fffffff],
  ])('%s → %d', (id, expected) => {
    expect(reminderId(id)).toBe(expected);
  });

  it.each([
    ['00000000-0000-4000-8000-000000000000'],
    ['not-hex-at-all'],
    [''],
  ])('%s falls back to the time, still within 31 bits and not zero', (id) => {
    const now = 1_893_456_000_123;
    const value = reminderId(id, now);
    expect(value).toBe(now % 0x7fffffff);
    expect(reminderId(id, 0x7fffffff * 3)).toBe(1);
  });

  it('ids always fit a signed 32-bit integer and are never zero', () => {
    for (const hex of ['00000001', '7ffffffe', 'fffffffe', 'deadbeef', '80000001']) {
      const v = reminderId(`${hex}-0000`);
      expect(v).toBeGreaterThan(0);
      expect(v).toBeLessThanOrEqual(0x7fffffff);
      expect(v | 0).toBe(v);
    }
  });

  it('is scheduled 30 minutes before the contact, and not when that moment has passed', () => {
    const now = Date.UTC(2031, 2, 4, 10, 0);
    const request = { prospectId: '0b2a4c6e-1111', name: 'Chez Léa', nextContact: new Date(now + 45 * 60_000) };
    expect(reminderNotification(request, now)).toMatchObject({
      id: 0x0b2a4c6e,
      title: 'Rappel — Chez Léa',
      body: 'Prochain contact prévu dans 30 minutes',
      schedule: { at: new Date(now + 15 * 60_000), allowWhileIdle: true },
      extra: { prospectId: '0b2a4c6e-1111' },
      actionTypeId: 'PROSPECT_REMINDER',
    });
    expect(reminderNotification({ ...request, nextContact: new Date(now + 20 * 60_000) }, now)).toBeNull();
    expect(reminderNotification({ ...request, nextContact: new Date(now + REMINDER_LEAD_MS) }, now)).toBeNull();
  });
});
