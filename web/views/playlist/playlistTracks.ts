// Which playlist the playlist screen shows and which tracks it plays.
import type { Track } from '@/catalog';
import { tracksOfPlaylist } from '../shared/playlist-tracks';

export interface ShownPlaylist {
  id: string;
  name: string;
  trackIds?: unknown;
  dynamicTracks?: unknown;
  [field: string]: unknown;
}

/** The dynamic tracks when present and not empty, else the track ids mapped to catalog tracks. */
export function playlistTracks(playlist: ShownPlaylist | null, catalog: readonly Track[]): Track[] {
  if (!playlist) return [];
  if (Array.isArray(playlist.dynamicTracks) && playlist.dynamicTracks.length > 0) {
    // Stored records may be stale copies: play the catalog's record of each id.
    const trackIds = (playlist.dynamicTracks as { id?: unknown }[]).map((t) => t?.id);
    return tracksOfPlaylist({ trackIds }, catalog);
  }
  return tracksOfPlaylist(playlist, catalog);
}

/**
 * The playlist to show. A user playlist is always its current record, so the
 * screen follows edits, added tracks and a deletion while it is open. Otherwise
 * the opened record when it is the one in the address (it may carry dynamic
 * tracks), else (an address typed or shared) the catalog playlist with that id.
 */
export function resolveShownPlaylist(
  routeId: string | undefined,
  opened: ShownPlaylist | null,
  catalog: readonly { id: string }[],
  user: readonly { id: string }[],
): ShownPlaylist | null {
  const id = routeId ?? opened?.id;
  if (id === undefined) return null;
  const own = user.find((p) => p.id === id);
  if (own) return own as ShownPlaylist;
  const fromCatalog = catalog.find((p) => p.id === id) as ShownPlaylist | undefined;
  // An opened record that names neither a catalog nor a user playlist was a user
  // playlist deleted since: nothing to show.
  if (opened && opened.id === id && (fromCatalog || Array.isArray(opened.dynamicTracks))) return opened;
  return fromCatalog ?? null;
}

/** "3 morceaux · 6 min": whole minutes of the summed declared durations. */
export function playlistSummary(tracks: readonly { duration?: number }[]): string {
  const seconds = tracks.reduce((sum, t) => sum + (typeof t.duration === 'number' ? t.duration : 0), 0);
  return `${tracks.length} morceaux · ${Math.floor(seconds / 60)} min`;
}

/** "3:05", or "—" without a duration. */
export function formatDuration(seconds: number | undefined | null): string {
  if (typeof seconds !== 'number' || !Number.isFinite(seconds) || seconds < 0) return '—';
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}
