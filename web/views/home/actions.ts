// What the catalog screens do with a playlist or a track: open a playlist through
// the shell's select-playlist action, and play a list through the player, which
// records the history.
import { useSelectPlaylist } from '@/app/routes';
import { usePlayerActions } from '@/player';
import type { Track } from '@/catalog';
import type { ScreenActions, SelectablePlaylist } from '../screen-props';

export type PlayTrack = (track: Track, list: Track[], index: number) => void;

export interface CatalogScreenActions {
  /** Opens a catalog, user or enriched playlist record. */
  selectPlaylist: (playlist: { id: string; name: string }) => void;
  play: PlayTrack;
}

/** The actions the route table hands a screen; the shell's and the player's own when it hands none. */
export function useScreenActions(props: ScreenActions): CatalogScreenActions {
  const shellSelect = useSelectPlaylist();
  const { playTrack } = usePlayerActions();
  const select = props.onSelectPlaylist ?? shellSelect;
  return {
    selectPlaylist: (playlist) => select(playlist as unknown as SelectablePlaylist),
    play: props.onPlayTrack ?? playTrack,
  };
}

/** Plays a list from its first track; false when the list is empty. */
export function playList(play: PlayTrack, tracks: Track[]): boolean {
  if (tracks.length === 0) return false;
  play(tracks[0], tracks, 0);
  return true;
}
