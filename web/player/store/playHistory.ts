// Play history: newest first, one entry per track id, at most 500 entries,
// shared by the whole front end and written through under tunevara:history.
// Weights decay with a two-hour half-life.
import { useMemo } from 'react';
import { createJsonStore, isPlainObject, removeKey, useJsonStore } from '@/shared/persistence';
import { KEY_HISTORY } from '@/shared/storage-keys';
import { HISTORY_HALF_LIFE_MS } from '../smart/smartNext';

export interface PlayHistoryEntry {
  trackId: number;
  playedAt: number;
}

export const HISTORY_LIMIT = 500;
export const RECENT_WEIGHT_FLOOR = 0.1;

export function parseHistory(raw: unknown): PlayHistoryEntry[] | undefined {
  if (!Array.isArray(raw)) return undefined;
  const seen = new Set<number>();
  const out: PlayHistoryEntry[] = [];
  for (const e of raw) {
    if (!isPlainObject(e) || !Number.isInteger(e.trackId)) continue;
    const trackId = e.trackId as number;
    if (seen.has(trackId)) continue;
    seen.add(trackId);
    out.push({ trackId, playedAt: typeof e.playedAt === 'number' && Number.isFinite(e.playedAt) ? e.playedAt : 0 });
    if (out.length >= HISTORY_LIMIT) break;
  }
  return out;
}

export const historyStore = createJsonStore<PlayHistoryEntry[]>({
  key: KEY_HISTORY,
  logPrefix: '[usePlayHistory]',
  fallback: () => [],
  parse: parseHistory,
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
