// Play history: newest first, one entry per track id, at most 500 entries,
// shared by the whole front end and written through under tunevara:history.
// Weights decay with a two-hour half-life.
import { useMemo } from 'react';
import { z } from 'zod';
import { createJsonStore, removeKey, useJsonStore } from '@/shared/persistence';
import { field, finiteNumber, listOf, trackId } from '@/shared/stored-schema';
import { KEY_HISTORY } from '@/shared/storage-keys';
import { HISTORY_HALF_LIFE_MS } from '../smart/smartNext';

export interface PlayHistoryEntry {
  trackId: number;
  playedAt: number;
}

export const HISTORY_LIMIT = 500;
export const RECENT_WEIGHT_FLOOR = 0.1;

const storedEntry: z.ZodType<PlayHistoryEntry> = z.object({ trackId, playedAt: field(finiteNumber, 0) });

/** The stored list: broken entries dropped, one entry per track (the newest), at most the limit. */
export const historySchema = listOf(storedEntry).transform((entries) => {
  const seen = new Set<number>();
  const out: PlayHistoryEntry[] = [];
  for (const e of entries) {
    if (seen.has(e.trackId)) continue;
    seen.add(e.trackId);
    out.push(e);
    if (out.length >= HISTORY_LIMIT) break;
  }
  return out;
});

export function parseHistory(raw: unknown): PlayHistoryEntry[] | undefined {
  return historySchema.safeParse(raw).data;
}

export const historyStore = createJsonStore<PlayHistoryEntry[]>({
  key: KEY_HISTORY,
  logPrefix: '[usePlayHistory]',
  fallback: () => [],
  schema: historySchema,
});

export function withLogged(list: PlayHistoryEntry[], trackId: number, now: number): PlayHistoryEntry[] {
  return [{ trackId, playedAt: now }, ...list.filter((e) => e.trackId !== trackId)].slice(0, HISTORY_LIMIT);
}

export function logPlay(trackId: number, now = Date.now()): void {
  if (!Number.isInteger(trackId)) return;
  historyStore.set((prev) => withLogged(prev, trackId, now));
}

export function clearHistory(): void {
  historyStore.set([]);
  removeKey(KEY_HISTORY);
}

/** Weight of a play at `playedAt`: halves every two hours (the half-life smart selection uses). */
const weightAt = (playedAt: number, now: number) => Math.pow(0.5, (now - playedAt) / HISTORY_HALF_LIFE_MS);

export function decayWeight(list: readonly PlayHistoryEntry[], trackId: number, now = Date.now()): number {
  const e = list.find((x) => x.trackId === trackId);
  return e ? weightAt(e.playedAt, now) : 0;
}

export function recentlyDecayed(
  list: readonly PlayHistoryEntry[],
  now = Date.now(),
): { trackId: number; weight: number; playedAt: number }[] {
  return list
    .map((e) => ({ trackId: e.trackId, playedAt: e.playedAt, weight: weightAt(e.playedAt, now) }))
    .filter((e) => e.weight > RECENT_WEIGHT_FLOOR);
}

export function usePlayHistory() {
  const history = useJsonStore(historyStore);
  return useMemo(
    () => ({
      history,
      log: (trackId: number) => logPlay(trackId),
      clear: clearHistory,
      getDecayWeight: (trackId: number) => decayWeight(history, trackId),
      get recentlyDecayed() {
        return recentlyDecayed(history);
      },
    }),
    [history],
  );
}
