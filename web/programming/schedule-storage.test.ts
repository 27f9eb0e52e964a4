import { describe, expect, it, vi } from 'vitest';
import { userPlaylistActions, userPlaylistsStore } from '@/library';
import { normalizeScheduleRecord, removePlaylistFromRecord, type ScheduleRecord } from './schedule-storage';
import { scheduleActions, scheduleStore } from './schedule-store';

const NOW = 1_700_000_000_000;
const empty = { _v: 1, sets: [], engineState: 'idle' };

describe('stored schedule record', () => {
  it.each([
    ['not an object', '[]', empty],
    ['another version', { _v: 2, sets: [] }, empty],
    ['sets not a list', { _v: 1, sets: {} }, empty],
    ['unknown engine state', { _v: 1, sets: [], engineState: 'running' }, empty],
    ['armed with a launch time', { _v: 1, sets: [], engineState: 'armed', lastLaunchedAt: 5 }, { ...empty, engineState: 'armed', lastLaunchedAt: 5 }],
  ])('%s', (_n, raw, expected) => {
    expect(normalizeScheduleRecord(raw, NOW)).toEqual(expected);
  });

  it('cleans sets field by field and sorts them by their first day', () => {
    const record = normalizeScheduleRecord(
      {
        _v: 1,
        sets: [
          { id: 'none', days: 'x', grid: { '05:00': 'a', '06:00': 'b', '23:00': 7 } },
          { id: 'sun', days: [6, 6, 9, -1, 'x'], grid: {}, createdAt: 1, updatedAt: 2 },
          { noId: true },
          { id: 'mon-sun', days: [6, 0], grid: null, createdAt: 1, updatedAt: 2 },
        ],
      },
      NOW,
    );
    expect(record.sets.map((s) => [s.id, s.days])).toEqual([
      ['mon-sun', [0, 6]],
      ['sun', [6]],
      ['none', []],
    ]);
    expect(record.sets[2]).toMatchObject({ grid: { '06:00': 'b' }, createdAt: NOW, updatedAt: NOW });
  });

  it('removes a playlist from every grid; untouched records stay the same object', () => {
    const record: ScheduleRecord = {
      _v: 1,
      engineState: 'idle',
      sets: [
        { id: 'a', days: [0], grid: { '06:00': 'p1', '07:00': 'p2' }, createdAt: 1, updatedAt: 1 },
        { id: 'b', days: [1], grid: { '06:00': 'p2' }, createdAt: 1, updatedAt: 1 },
      ],
    };
    const next = removePlaylistFromRecord(record, 'p1', NOW);
    expect(next.sets[0]).toMatchObject({ grid: { '07:00': 'p2' }, updatedAt: NOW });
    expect(next.sets[1]).toBe(record.sets[1]);
    expect(removePlaylistFromRecord(record, 'zz', NOW)).toBe(record);
  });
});

describe('a playlist deleted from the library', () => {
  it('deleting a playlist clears its schedule cells and bumps only the sets that held it', () => {
    const p = userPlaylistActions.create('Matin');
    const stored: ScheduleRecord = {
      _v: 1,
      engineState: 'armed',
      sets: [
        { id: 's1', days: [0], grid: { '08:00': p.id, '09:00': 'movement' }, createdAt: 1, updatedAt: 1 },
        { id: 's2', days: [1], grid: { '10:00': 'movement' }, createdAt: 1, updatedAt: 1 },
        { id: 's3', days: [2], grid: { '11:00': p.id, '12:00': p.id }, createdAt: 1, updatedAt: 1 },
      ],
    };
    scheduleStore.set(stored);
    const changed = vi.fn();
    window.addEventListener('tunevara:schedule-changed', changed);
    userPlaylistActions.delete(p.id);
    window.removeEventListener('tunevara:schedule-changed', changed);
    let after = JSON.parse(localStorage.getItem('tunevara:schedule-v1')!);
    expect(after.sets.map((s: { grid: object }) => s.grid)).toEqual([{ '09:00': 'movement' }, { '10:00': 'movement' }, {}]);
    expect(after.sets[0].updatedAt).toBeGreaterThan(1);
    expect(after.sets[1].updatedAt).toBe(1);
    expect(after.sets[2].updatedAt).toBeGreaterThan(1);
    expect(after.engineState).toBe('armed');
    expect(changed).toHaveBeenCalledTimes(1);
    expect(userPlaylistsStore.get()).toEqual([]);
    // The removal went through the store: a later edit writes the record without the playlist.
    scheduleActions.paintCell('s2', '13:00', 'zen-wellness');
    after = JSON.parse(localStorage.getItem('tunevara:schedule-v1')!);
    expect(after.sets.map((s: { grid: object }) => s.grid)).toEqual([{ '09:00': 'movement' }, { '10:00': 'movement', '13:00': 'zen-wellness' }, {}]);
  });
});
