// The schedule store: one record in memory for the whole front end, written through
// to tunevara:schedule-v1, re-read when another window changes it. Every operation
// takes effect at once; a failed save keeps the change in memory (it still drives
// playback) and tells the user.
import { z } from 'zod';
import { createJsonStore, useJsonStore } from '@/shared/persistence';
import { field, finiteNumber, listOf, recordOf } from '@/shared/stored-schema';
import { EVENT_SCHEDULE_CHANGED, KEY_SCHEDULE } from '@/shared/storage-keys';
import { onUserPlaylistDeleted } from '@/library';
import { generateId } from '@/shared/ids';
import { capture } from '@/telemetry/capture';
import * as edits from './schedule-edits';
import {
  emptyScheduleRecord,
  normalizeScheduleRecord,
  removePlaylistFromRecord,
  type EngineState,
  type ScheduleRecord,
  type ScheduleSet,
} from './schedule-storage';

/** A stored set: without an id it is dropped; a bad day or grid entry is dropped alone. */
const storedSet = z.object({
  id: z.string(),
  days: field(listOf(z.number().int().min(0).max(6)), () => []),
  grid: field(recordOf(z.string()), () => ({})),
  createdAt: field(finiteNumber),
  updatedAt: field(finiteNumber),
});

/** The stored record, checked part by part, then given the loading rules (order, hour keys, dates). */
const storedSchedule = z
  .object({
    _v: z.literal(1),
    sets: field(listOf(storedSet), () => []),
    lastLaunchedAt: field(finiteNumber),
    engineState: field(z.enum(['idle', 'armed']), 'idle'),
  })
  .transform((record) => normalizeScheduleRecord(record));

// A failed save keeps the change in memory, where it still drives playback; the
// store tells the owner.
export const scheduleStore = createJsonStore<ScheduleRecord>({
  key: KEY_SCHEDULE,
  logPrefix: '[useSchedule]',
  fallback: emptyScheduleRecord,
  schema: storedSchedule,
  changeEvent: EVENT_SCHEDULE_CHANGED,
});

const update = (fn: (record: ScheduleRecord) => ScheduleRecord) => scheduleStore.set(fn);

export const scheduleActions = {
  /** Creates a set owning the given days (taken from any other set); returns its id. */
  addSet(days: readonly unknown[] = []): string {
    const id = generateId('set-', 6);
    const now = Date.now();
    update((r) => edits.addSet(r, id, Array.isArray(days) ? days : [], now));
    const created = scheduleStore.get().sets.find((s) => s.id === id);
    capture('schedule_set_created', { setId: id, days: created?.days ?? [] });
    return id;
  },
  removeSet(setId: string): void {
    update((r) => edits.removeSet(r, setId));
  },
  toggleDay(setId: string, day: unknown): void {
    if (!edits.isDay(day)) return;
    update((r) => edits.toggleDay(r, setId, day, Date.now()));
  },
  setCell(setId: string, hourKey: string, playlistId?: string | null): void {
    if (!edits.isHourKey(hourKey)) return;
    update((r) => edits.setCell(r, setId, hourKey, playlistId ?? null, Date.now()));
    capture('schedule_grid_painted', { setId, hour: hourKey });
  },
  paintCell(setId: string, hourKey: string, playlistId: string): void {
    scheduleActions.setCell(setId, hourKey, playlistId);
  },
  clearCell(setId: string, hourKey: string): void {
    scheduleActions.setCell(setId, hourKey, null);
  },
  markLaunched(): void {
    const now = Date.now();
    update((r) => ({ ...r, lastLaunchedAt: now, engineState: 'armed' }));
    capture('schedule_launched');
  },
  setEngineState(state: EngineState): void {
    if (state !== 'idle' && state !== 'armed') return;
    update((r) => ({ ...r, engineState: state }));
  },
  resetAll(): void {
    update(() => emptyScheduleRecord());
  },
  getSetForDay(day: number): ScheduleSet | null {
    return edits.setForDay(scheduleStore.get(), day);
  },
};

/** Deletes every grid entry naming the playlist; a record that named it nowhere is left alone. */
export function removePlaylistFromSchedules(playlistId: string): void {
  const current = scheduleStore.get();
  const next = removePlaylistFromRecord(current, playlistId);
  if (next !== current) scheduleStore.set(next);
}

onUserPlaylistDeleted(removePlaylistFromSchedules);

export function useSchedule() {
  const record = useJsonStore(scheduleStore);
  return {
    sets: record.sets,
    lastLaunchedAt: record.lastLaunchedAt,
    engineState: record.engineState ?? 'idle',
    ...scheduleActions,
  };
}
