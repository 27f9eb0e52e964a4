// The stored schedule record (key tunevara:schedule-v1): its loading rules, the
// sort of its sets and the removal of a playlist from every grid, as pure functions
// over records. The store (schedule-store.ts) applies them.

export const HOUR_KEYS = Object.freeze(
  Array.from({ length: 18 }, (_, i) => `${String(i + 6).padStart(2, '0')}:00`),
) as readonly string[];

export type EngineState = 'idle' | 'armed';

export interface ScheduleSet {
  id: string;
  days: number[];
  grid: Record<string, string>;
  createdAt: number;
  updatedAt: number;
}

export interface ScheduleRecord {
  _v: 1;
  sets: ScheduleSet[];
  lastLaunchedAt?: number;
  engineState: EngineState;
}

export function emptyScheduleRecord(): ScheduleRecord {
  return { _v: 1, sets: [], engineState: 'idle' };
}

const HOUR_KEY_SET = new Set(HOUR_KEYS);

function firstDay(set: ScheduleSet): number {
  return set.days.length > 0 ? Math.min(...set.days) : 7;
}

/** Stable sort by each set's smallest day; sets without days last. */
export function sortSets(sets: readonly ScheduleSet[]): ScheduleSet[] {
  return sets
    .map((set, index) => ({ set, index }))
    .sort((a, b) => firstDay(a.set) - firstDay(b.set) || a.index - b.index)
    .map((x) => x.set);
}

/** Applies the loading rules to parsed JSON (anything). */
export function normalizeScheduleRecord(raw: unknown, now = Date.now()): ScheduleRecord {
  if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) return emptyScheduleRecord();
  const r = raw as Record<string, unknown>;
  if (r._v !== 1 || !Array.isArray(r.sets)) return emptyScheduleRecord();
  const sets: ScheduleSet[] = [];
  for (const s of r.sets as unknown[]) {
    if (typeof s !== 'object' || s === null || Array.isArray(s)) continue;
    const set = s as Record<string, unknown>;
    if (typeof set.id !== 'string') continue;
    const days = Array.isArray(set.days)
      ? [...new Set((set.days as unknown[]).filter((d): d is number => typeof d === 'number' && Number.isInteger(d) && d >= 0 && d <= 6))].sort((a, b) => a - b)
      : [];
    const grid: Record<string, string> = {};
    if (typeof set.grid === 'object' && set.grid !== null && !Array.isArray(set.grid)) {
      for (const [key, value] of Object.entries(set.grid as Record<string, unknown>)) {
        if (HOUR_KEY_SET.has(key) && typeof value === 'string') grid[key] = value;
      }
    }
    sets.push({
      id: set.id,
      days,
      grid,
      createdAt: typeof set.createdAt === 'number' ? set.createdAt : now,
      updatedAt: typeof set.updatedAt === 'number' ? set.updatedAt : now,
    });
  }
  const record: ScheduleRecord = { _v: 1, sets: sortSets(sets), engineState: r.engineState === 'armed' ? 'armed' : 'idle' };
  if (typeof r.lastLaunchedAt === 'number') record.lastLaunchedAt = r.lastLaunchedAt;
  return record;
}

/**
 * Every grid entry naming the playlist (compared as strings) is deleted; only the
 * sets that lost an entry get a new `updatedAt`. Returns the same object when
 * nothing matched.
 */
export function removePlaylistFromRecord(record: ScheduleRecord, playlistId: string, now = Date.now()): ScheduleRecord {
  const target = String(playlistId);
  let changed = false;
  const sets = record.sets.map((set) => {
    const hits = Object.entries(set.grid).filter(([, v]) => String(v) === target);
    if (hits.length === 0) return set;
    changed = true;
    const grid = { ...set.grid };
    for (const [key] of hits) delete grid[key];
    return { ...set, grid, updatedAt: now };
  });
  return changed ? { ...record, sets } : record;
}
