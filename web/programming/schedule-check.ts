// One evaluation of what the schedule wants now: which playlist the current slot
// names, and whether it must start.
import { catalogPlaylists, catalogTracks, type Track } from '@/catalog';
import type { UserPlaylist } from '@/library';
import { dayNumber, hourKeyOf, localDateKey } from './schedule-clock';
import { setForDay } from './schedule-edits';
import { HOUR_KEYS, type ScheduleRecord } from './schedule-storage';

/** The playlist the engine last started, and the local date it started on. */
export interface LastStart {
  playlistId: string;
  date: string;
}

export type SlotDecision =
  /** 00:00–00:59: the day is over, the memory of the last start goes. */
  | { kind: 'midnight' }
  | { kind: 'no-set-today' }
  /** 01:00–05:59, hours the grid has no cell for: playback goes on unchanged. */
  | { kind: 'off-grid' }
  /** An empty cell: the grid calls the hour silent. */
  | { kind: 'silent' }
  /** The slot's playlist is the one already started today: not restarted. */
  | { kind: 'already-started'; playlistId: string }
  /** The playlist is gone or has no catalog track: skipped, playback goes on. */
  | { kind: 'no-tracks'; playlistId: string }
  | { kind: 'start'; playlistId: string; tracks: Track[] };

/**
 * The catalog tracks a playlist lists, in the catalog's order; catalog playlists
 * are looked up first, then the user's. Ids compare as strings.
 */
export function scheduledTracks(playlistId: string, userPlaylists: readonly UserPlaylist[]): Track[] {
  const id = String(playlistId);
  const playlist =
    catalogPlaylists.find((p) => String(p.id) === id) ?? userPlaylists.find((p) => String(p.id) === id);
  if (!playlist || !Array.isArray(playlist.trackIds)) return [];
  const listed = new Set((playlist.trackIds as unknown[]).map((t) => String(t)));
  return catalogTracks.filter((t) => listed.has(String(t.id)));
}

export function decideSlot(
  record: ScheduleRecord,
  now: Date,
  last: LastStart | null,
  userPlaylists: readonly UserPlaylist[],
): SlotDecision {
  if (now.getHours() === 0) return { kind: 'midnight' };
  const set = setForDay(record, dayNumber(now));
  if (!set) return { kind: 'no-set-today' };
  const hourKey = hourKeyOf(now);
  if (!HOUR_KEYS.includes(hourKey)) return { kind: 'off-grid' };
  const entry = set.grid[hourKey];
  if (entry === undefined) return { kind: 'silent' };
  const playlistId = String(entry);
  if (last && last.playlistId === playlistId && last.date === localDateKey(now)) {
    return { kind: 'already-started', playlistId };
  }
  const tracks = scheduledTracks(playlistId, userPlaylists);
  return tracks.length ? { kind: 'start', playlistId, tracks } : { kind: 'no-tracks', playlistId };
}
