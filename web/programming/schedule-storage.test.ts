import { describe, expect, it } from 'vitest';
import { normalizeScheduleRecord, removePlaylistFromRecord, type ScheduleRecord } from './schedule-storage';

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
