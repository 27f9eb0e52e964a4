// What the playlist screen does with the playlist it shows: play it in a mode,
// put its tracks in the queue or in a user playlist, add it to the library, share it.
import { toast } from '@/shared/ui/toast';
import { catalogTracks, type Track } from '@/catalog';
import { getUserPlaylists, useBannedTracks, useBusinessStore, useLikedPlaylists, userPlaylistActions } from '@/library';
import { ALL_BANNED_TEXT, usePlayerActions } from '@/player';
import { capture } from '@/telemetry';
import type { PlayTrack } from '../shared/screen-actions';
import { DEFAULT_BUSINESS_TYPE, tracksForMode, type PlaylistPlayMode } from './playModes';
import { sharePlaylist } from './sharePlaylist';

export interface ActionPlaylist {
  id: string;
  name: string;
}

export function usePlaylistActions(playlist: ActionPlaylist, tracks: Track[], play: PlayTrack) {
  const { banned } = useBannedTracks();
  const { addToQueue } = usePlayerActions();
  const liked = useLikedPlaylists();
  const businessType = useBusinessStore((s) => s.businessType);

  const playInMode = (mode: PlaylistPlayMode) => {
    if (tracks.length === 0) return;
    const list = tracksForMode(mode, tracks, { catalog: catalogTracks, businessType, banned });
    if (list.length === 0) {
      toast.info(ALL_BANNED_TEXT);
      return;
    }
    play(list[0], list, 0);
    if (mode === 'smart') {
      capture('smart_shuffle_used', {
        playlistLength: list.length,
        variant: 'mood_arc',
        businessType: businessType || DEFAULT_BUSINESS_TYPE,
      });
    } else {
      capture('playlist_played', { playlistId: playlist.id, mode });
    }
  };

  /** Adds the tracks a user playlist lacks, in order; announces how many really went in. */
  const addAllTo = (target: { id: string; name: string }) => {
    const before = new Set(getUserPlaylists().find((p) => p.id === target.id)?.trackIds ?? []);
    let added = 0;
    for (const track of tracks) {
      if (before.has(track.id)) continue;
      before.add(track.id);
      userPlaylistActions.addTrack(target.id, track.id);
      added++;
    }
    toast.success(
      added > 0 ? `${added} morceaux ajoutés à "${target.name}"` : `Ces morceaux sont déjà dans "${target.name}"`,
    );
    capture('playlist_bulk_added', { sourcePlaylistId: playlist.id, targetPlaylistId: target.id, trackCount: added });
  };

  const createAndAddAll = (name: string) => {
    const created = userPlaylistActions.create(name);
    addAllTo(created);
  };

  /** The playable tracks at the head of the queue, in playlist order. */
  const addAllToQueue = () => {
    const playable = tracks.filter((t) => !banned.has(t.id));
    if (playable.length === 0) {
      toast.info(ALL_BANNED_TEXT);
      return;
    }
    for (let i = playable.length - 1; i >= 0; i--) addToQueue(playable[i]);
    toast.success(`${playable.length} morceaux ajoutés en haut de la file`);
    capture('queue_added', { playlistId: playlist.id, source: 'playlist-bulk', count: playable.length });
  };

  const isInLibrary = liked.isLiked(playlist.id);
  const toggleLibrary = () => {
    const quoted = `"${playlist.name}"`;
    if (isInLibrary) toast.info(`${quoted} retirée de votre bibliothèque`);
    else
      toast.success(`${quoted} ajoutée à votre bibliothèque`, {
        duration: 6000,
        action: { label: 'Annuler', onClick: () => liked.toggle(playlist.id, 'undo') },
      });
    liked.toggle(playlist.id, 'playlist-detail');
  };

  return {
    playInMode,
    addAllTo,
    createAndAddAll,
    addAllToQueue,
    isInLibrary,
    toggleLibrary,
    share: () => sharePlaylist(playlist),
  };
}
