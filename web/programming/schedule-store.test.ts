import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const captured: [string, Record<string, unknown>][] = [];
vi.mock('@/telemetry/capture', () => ({
  capture: (event: string, props: Record<string, unknown> = {}) => captured.push([event, props]),
}));
const toastError = vi.fn();
vi.mock('@/shared/ui/toast', () => ({ toast: { error: (...args: unknown[]) => toastError(...args) } }));

import { scheduleActions as ops, scheduleStore } from './schedule-store';
import { launchSchedule } from './schedule-launch';
import type { ScheduleRecord } from './schedule-storage';

const KEY = 'tunevara:schedule-v1';
const stored = () => JSON.parse(localStorage.getItem(KEY)!) as ScheduleRecord;
const daysById = () => Object.fromEntries(scheduleStore.get().sets.map((s) => [s.id, s.days]));

beforeEach(() => {
  ops.resetAll();
  captured.length = 0;
});
afterEach(() => vi.useRealTimers());

describe('schedule sets and days', () => {
  it('a new set takes its days from the others, which keep their grid and remaining days', () => {
    const a = ops.addSet([0, 2, 4]);
    ops.setCell(a, '08:00', 'movement');
    const b = ops.addSet([4, 2, 2, 9, -1]);
    expect(daysById()).toEqual({ [a]: [0], [b]: [2, 4] });
    expect(scheduleStore.get().sets.find((s) => s.id === a)!.grid).toEqual({ '08:00': 'movement' });
    const c = ops.addSet([0]);
    expect(daysById()).toEqual({ [c]: [0], [b]: [2, 4], [a]: [] });
    expect(captured.filter(([e]) => e === 'schedule_set_created').map(([, p]) => p)).toEqual([
      { setId: a, days: [0, 2, 4] },
      { setId: b, days: [2, 4] },
      { setId: c, days: [0] },
    ]);
  });

  it.each([
    ['adds a day, taking it from the set that held it', 'b', 2, { a: [0], b: [1, 2] }],
    ['removes a held day from this set only', 'a', 2, { a: [0], b: [1] }],
    ['ignores 7', 'b', 7, { a: [0, 2], b: [1] }],
    ['ignores -1', 'b', -1, { a: [0, 2], b: [1] }],
    ['ignores a non-number', 'b', '2', { a: [0, 2], b: [1] }],
    ['ignores a set id that matches no set', 'zz', 3, { a: [0, 2], b: [1] }],
  ])('toggleDay %s', (_name, setId, day, expected) => {
    scheduleStore.set({
      _v: 1,
      engineState: 'idle',
      sets: [
        { id: 'a', days: [0, 2], grid: {}, createdAt: 1, updatedAt: 1 },
        { id: 'b', days: [1], grid: {}, createdAt: 1, updatedAt: 1 },
      ],
    });
    ops.toggleDay(setId, day);
    expect(daysById()).toEqual(expected);
  });

  it('sorts sets by their first day, a set without days last, ties in creation order', () => {
    const none1 = ops.addSet();
    const sun = ops.addSet([6]);
    const monSun = ops.addSet([0]);
    ops.toggleDay(monSun, 6);
    const none2 = ops.addSet();
    expect(scheduleStore.get().sets.map((s) => s.id)).toEqual([monSun, sun, none1, none2]);
    expect(daysById()[sun]).toEqual([]);
  });
});

describe('schedule cells', () => {
  it.each([
    ['paints an hour', '08:00', 'movement', { '08:00': 'movement', '09:00': 'zen-wellness' }],
    ['clears an hour (null)', '09:00', null, {}],
    ['ignores 05:00', '05:00', 'movement', { '09:00': 'zen-wellness' }],
    ['ignores 24:00', '24:00', 'movement', { '09:00': 'zen-wellness' }],
  ])('setCell %s', (_name, hour, playlist, grid) => {
    const id = ops.addSet([0]);
    ops.paintCell(id, '09:00', 'zen-wellness');
    captured.length = 0;
    ops.setCell(id, hour, playlist);
    expect(stored().sets[0].grid).toEqual(grid);
    const painted = captured.filter(([e]) => e === 'schedule_grid_painted');
    expect(painted).toEqual(hour === '08:00' || hour === '09:00' ? [['schedule_grid_painted', { setId: id, hour }]] : []);
  });

  it('every change is written, then announced to the window and the subscribers', () => {
    const heard: string[] = [];
    const onEvent = () => heard.push(`event:${stored().sets.length}`);
    window.addEventListener('tunevara:schedule-changed', onEvent);
    const off = scheduleStore.subscribe(() => heard.push(`store:${stored().sets.length}`));
    ops.addSet([3]);
    ops.removeSet('no-such-set'); // passes its checks: rewritten and announced all the same
    off();
    window.removeEventListener('tunevara:schedule-changed', onEvent);
    expect(heard.sort()).toEqual(['event:1', 'event:1', 'store:1', 'store:1']);
  });

  it('a failed save keeps the change in memory and shows one toast', () => {
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const id = ops.addSet([1]);
    setItem.mockRestore();
    expect(scheduleStore.get().sets.map((s) => s.id)).toEqual([id]);
    expect(warn.mock.calls[0][0]).toBe('[useSchedule] persist failed:');
    expect(toastError).toHaveBeenCalledTimes(1);
    warn.mockRestore();
  });
});

describe('launch', () => {
  it.each([
    ['no set for today', [2], {}, "Aucune programmation aujourd'hui", 'idle'],
    ['a set with an empty current slot', [0], {}, 'Aucune playlist programmée pour ce créneau (09:00)', 'armed'],
    ['a set with the current slot filled', [0], { '09:00': 'movement' }, '', 'armed'],
  ])('%s', (_name, days, grid, notice, state) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 11, 14, 9, 5)); // a Monday, 09:05 local
    const id = ops.addSet(days);
    for (const [hour, playlist] of Object.entries(grid)) ops.paintCell(id, hour, playlist as string);
    expect(launchSchedule()).toBe(notice);
    expect(scheduleStore.get().engineState).toBe(state);
    expect(scheduleStore.get().lastLaunchedAt).toBe(state === 'armed' ? Date.now() : undefined);
  });
});
