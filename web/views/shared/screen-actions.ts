// What the catalog screens do with a playlist or a track: open a playlist (it
// becomes the current one, is recorded, and its screen opens), and play a list
// through the player, which records the history.
import { useNavigate } from 'react-router';
import { usePlayerActions } from '@/player';
import type { Track } from '@/catalog';
import { useUIStore } from '@/shared/ui-store';
import { capture } from '@/telemetry';
import type { ScreenActions, SelectablePlaylist } from './screen-props';

export type PlayTrack = (track: Track, list: Track[], index: number) => void;

export interface CatalogScreenActions {
  /** Opens a catalog, user or enriched playlist record. */
  selectPlaylist: (playlist: { id: string; name: string }) => void;
  play: PlayTrack;
}

/** Stores the playlist as the current one, records it, and opens its screen. */
export function useSelectPlaylist() {
  const navigate = useNavigate();
  const setCurrentPlaylist = useUIStore((s) => s.setCurrentPlaylist);
  return (playlist: SelectablePlaylist) => {
    setCurrentPlaylist(playlist);
    capture('playlist_played', {
      playlistId: playlist.id,
      name: playlist.name,
      trackCount: Array.isArray(playlist.trackIds) ? playlist.trackIds.length : 0,
      source: 'manual',
    });
    navigate(`/playlist/${encodeURIComponent(playlist.id)}`);
  };
}

/** The actions the route table hands a screen; the shared ones and the player's own when it hands none. */
export function useScreenActions(props: ScreenActions): CatalogScreenActions {
  const defaultSelect = useSelectPlaylist();
  const { playTrack } = usePlayerActions();
  const select = props.onSelectPlaylist ?? defaultSelect;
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
