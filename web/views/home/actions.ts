// What the catalog screens do with a playlist or a track: open a playlist (it becomes
// the current playlist, `playlist_played` is sent, the playlist screen opens), and
// play a list through the player, which records the history.
import { useCallback } from 'react';
import { useNavigate } from 'react-router';
import { useUIStore, type CurrentPlaylist } from '@/app/ui-store';
import { capture } from '@/telemetry';
import { usePlayerActions } from '@/player';
import type { Track } from '@/catalog';
import type { SelectablePlaylist } from '../screen-props';

export type OpenablePlaylist = SelectablePlaylist;

export type SelectPlaylist = (playlist: SelectablePlaylist) => void;

/** A catalog, user or enriched playlist record as the select-playlist action takes it. */
export function toSelectable(playlist: { id: string; name: string }): SelectablePlaylist {
  return playlist as unknown as SelectablePlaylist;
}
export type PlayTrack = (track: Track, list: Track[], index: number) => void;

/** The shell's select-playlist action, for screens the shell does not hand one to. */
export function useSelectPlaylist(): SelectPlaylist {
  const setCurrentPlaylist = useUIStore((s) => s.setCurrentPlaylist);
  const navigate = useNavigate();
  return useCallback(
    (playlist) => {
      setCurrentPlaylist(playlist as CurrentPlaylist);
      capture('playlist_played', {
        playlistId: playlist.id,
        name: playlist.name,
        trackCount: Array.isArray(playlist.trackIds) ? playlist.trackIds.length : 0,
        source: 'manual',
      });
      navigate(`/playlist/${encodeURIComponent(playlist.id)}`);
    },
    [setCurrentPlaylist, navigate],
  );
}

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
