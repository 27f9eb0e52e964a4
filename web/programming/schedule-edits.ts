// Edits of the schedule record as pure functions: each returns a new record and
// keeps the invariants (a day belongs to one set at most, sets sorted by their
// first day, days unique and ascending).
import { HOUR_KEYS, sortSets, type ScheduleRecord, type ScheduleSet } from './schedule-storage';

const HOUR_KEY_SET = new Set(HOUR_KEYS);

export const isDay = (day: unknown): day is number =>
  typeof day === 'number' && Number.isInteger(day) && day >= 0 && day <= 6;

export const isHourKey = (key: unknown): key is string => typeof key === 'string' && HOUR_KEY_SET.has(key);

const ascendingUnique = (days: readonly number[]) => [...new Set(days)].sort((a, b) => a - b);

/** Takes the days away from every set but `keepId`; touched sets get `updatedAt` now. */
function releaseDays(sets: readonly ScheduleSet[], days: readonly number[], keepId: string, now: number): ScheduleSet[] {
  const taken = new Set(days);
  return sets.map((set) => {
    if (set.id === keepId || !set.days.some((d) => taken.has(d))) return set;
    return { ...set, days: set.days.filter((d) => !taken.has(d)), updatedAt: now };
  });
}

export function addSet(record: ScheduleRecord, id: string, days: readonly unknown[], now: number): ScheduleRecord {
  const own = ascendingUnique(days.filter(isDay));
  const created: ScheduleSet = { id, days: own, grid: {}, createdAt: now, updatedAt: now };
  return { ...record, sets: sortSets([...releaseDays(record.sets, own, id, now), created]) };
}

export function removeSet(record: ScheduleRecord, setId: string): ScheduleRecord {
  return { ...record, sets: sortSets(record.sets.filter((s) => s.id !== setId)) };
}

export function toggleDay(record: ScheduleRecord, setId: string, day: number, now: number): ScheduleRecord {
  const target = record.sets.find((s) => s.id === setId);
  if (!target) return { ...record };
  if (target.days.includes(day)) {
    const sets = record.sets.map((s) => (s === target ? { ...s, days: s.days.filter((d) => d !== day), updatedAt: now } : s));
    return { ...record, sets: sortSets(sets) };
  }
  const sets = releaseDays(record.sets, [day], setId, now).map((s) =>
    s.id === setId ? { ...s, days: ascendingUnique([...s.days, day]), updatedAt: now } : s,
  );
  return { ...record, sets: sortSets(sets) };
}

export function setCell(record: ScheduleRecord, setId: string, hourKey: string, playlistId: string | null, now: number): ScheduleRecord {
  const sets = record.sets.map((s) => {
    if (s.id !== setId) return s;
    const grid = { ...s.grid };
    if (playlistId === null) delete grid[hourKey];
    else grid[hourKey] = String(playlistId);
    return { ...s, grid, updatedAt: now };
  });
  return { ...record, sets };
}

/** The first set, in list order, that holds the day. */
export function setForDay(record: ScheduleRecord, day: number): ScheduleSet | null {
  return record.sets.find((s) => s.days.includes(day)) ?? null;
}
