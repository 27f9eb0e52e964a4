// What the catalog screens do with a playlist or a track: open a playlist through
// the shell's select-playlist action, and play a list through the player, which
// records the history.
import { usePlayerActions } from '@/player';
import type { Track } from '@/catalog';
import type { SelectablePlaylist } from '../screen-props';

/** A catalog, user or enriched playlist record as the select-playlist action takes it. */
export function toSelectable(playlist: { id: string; name: string }): SelectablePlaylist {
  return playlist as unknown as SelectablePlaylist;
}
export type PlayTrack = (track: Track, list: Track[], index: number) => void;

export function usePlayTrack(): PlayTrack {
  const { playTrack } = usePlayerActions();
  return playTrack;
}

/** Plays a list from its first track; false when the list is empty. */
export function playList(play: PlayTrack, tracks: Track[]): boolean {
  if (tracks.length === 0) return false;
  play(tracks[0], tracks, 0);
  return true;
}
