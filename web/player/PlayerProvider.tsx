// The player provider: the player store, the play queue, the play history and
// the like state, offered to every screen through usePlayerState and
// usePlayerActions. It keeps the player controller mounted for the whole life
// of the page, so that navigation (and hiding the player bar) never stops the
// music.
import { useCallback, useEffect, useMemo, useRef, useSyncExternalStore, type ReactNode } from 'react';
import { useInRouterContext } from 'react-router';
import { catalogTracks, type Track } from '@/catalog';
import { toast } from '@/shared/ui/toast';
import { getBannedTrackIds, useLikedTracks } from '@/library';
import { useUIStore } from '@/shared/ui-store';
import { Player } from './controller/Player';
import { useControllerStore } from './controller/controllerStore';
import { ALL_BANNED_TEXT, BANNED_TRACK_TEXT, playRequest } from './controller/playRequest';
import { releaseScheduledSlot } from './controller/scheduledPlay';
import { queueAddEnd, queueAddFront, queuePop, queueRemoveId } from './controller/rules';
import { logPlay, usePlayHistory } from './store/playHistory';
import { setTrackIndex, usePlayerStore } from './store/playerStore';
import { ActionsContext, StateContext, type PlayerActionsValue, type PlayerStateValue } from './player-context';
import { PlayerShortcuts } from './views/PlayerShortcuts';
import { TrackAnnouncer } from './views/TrackAnnouncer';
import { PlayerOverlays, type OverlayBoundary } from './views/PlayerOverlays';

function useActions(): PlayerActionsValue {
  const activeAudioElementRef = useRef<HTMLAudioElement | null>(null);
  const { toggle } = useLikedTracks();
  const playTrack = useCallback((track: Track, list?: Track[] | null, index?: number) => {
    const request = playRequest(track, list, index, getBannedTrackIds());
    if (!request) {
      toast.info(Array.isArray(list) && list.length > 1 ? ALL_BANNED_TEXT : BANNED_TRACK_TEXT);
      return;
    }
    releaseScheduledSlot();
    usePlayerStore.getState().playTrack(request.track, request.list, request.index);
    if (Number.isInteger(request.track.id)) logPlay(request.track.id);
  }, []);
  return useMemo<PlayerActionsValue>(() => {
    const setQueue = useControllerStore.getState().setQueue;
    return {
      playTrack,
      setIsPlaying: (p) => usePlayerStore.getState().setIsPlaying(p),
      setTrackIndex,
      setPlaylist: (list) => {
        releaseScheduledSlot();
        usePlayerStore.getState().setPlaylist(list);
      },
      seek: (t) => {
        if (!Number.isFinite(t)) return;
        usePlayerStore.getState().setCurrentTime(t);
        const ops = useControllerStore.getState().ops;
        const el = activeAudioElementRef.current;
        if (ops) ops.seekTo(t);
        else if (el) el.currentTime = Math.max(0, t);
      },
      setVolume: (v) => usePlayerStore.getState().setVolume(v),
      registerAudioRef: (slot) => {
        activeAudioElementRef.current = slot.current;
      },
      handleTimeUpdate: (t, d) => {
        // One change (one stored write, one render) per position report.
        usePlayerStore.setState({
          currentTime: Number.isFinite(t) && t >= 0 ? t : 0,
          duration: Number.isFinite(d) && d >= 0 ? d : 0,
        });
      },
      toggleLike: toggle,
      setQueue: (q) => setQueue(Array.isArray(q) ? q : []),
      removeFromQueue: (id) => setQueue((q) => queueRemoveId(q, id)),
      clearQueue: () => setQueue([]),
      addToQueue: (t) => setQueue((q) => queueAddFront(q, t)),
      addToQueueEnd: (t) => setQueue((q) => queueAddEnd(q, t)),
      popQueue: () => setQueue((q) => queuePop(q)),
      activeAudioElementRef,
      togglePlay: () => usePlayerStore.getState().setIsPlaying((p) => !p),
      next: () => useControllerStore.getState().ops?.playNext('manual'),
      previous: () => useControllerStore.getState().ops?.playPrev(),
      playPlaylist: (tracks, index = 0) => {
        if (!tracks.length) return;
        const i = Number.isInteger(index) && index >= 0 && index < tracks.length ? index : 0;
        playTrack(tracks[i], tracks, i);
      },
    };
  }, [playTrack, toggle]);
}

function subscribeVisibility(cb: () => void) {
  document.addEventListener('visibilitychange', cb);
  return () => document.removeEventListener('visibilitychange', cb);
}

/**
 * The position, as the views see it. While the window is hidden (in the tray)
 * the views are not redrawn for position reports: the store still records every
 * report, and the views catch up when the window shows again.
 */
function useVisiblePosition(): { currentTime: number; duration: number } {
  const hidden = useSyncExternalStore(subscribeVisibility, () => document.hidden, () => false);
  const frozen = useRef({ currentTime: 0, duration: 0 });
  const currentTime = usePlayerStore(useCallback((s) => (hidden ? frozen.current.currentTime : s.currentTime), [hidden]));
  const duration = usePlayerStore(useCallback((s) => (hidden ? frozen.current.duration : s.duration), [hidden]));
  if (!hidden) frozen.current = { currentTime, duration };
  return { currentTime, duration };
}

/**
 * `overlayBoundary` wraps each of the player's own overlays (now-playing view, queue
 * drawer): the shell gives its error boundary, so a failing overlay never takes the
 * decks with it.
 */
export function PlayerProvider({ children, overlayBoundary }: { children: ReactNode; overlayBoundary?: OverlayBoundary }) {
  const currentTrack = usePlayerStore((s) => s.currentTrack);
  const isPlaying = usePlayerStore((s) => s.isPlaying);
  const playlist = usePlayerStore((s) => s.playlist);
  const currentTrackIndex = usePlayerStore((s) => s.currentTrackIndex);
  const volume = usePlayerStore((s) => s.volume);
  const { currentTime, duration } = useVisiblePosition();
  const queue = useControllerStore((s) => s.queue);
  const { history } = usePlayHistory();
  const { liked, isLiked } = useLikedTracks();
  const actions = useActions();
  const inRouter = useInRouterContext();

  useEffect(() => {
    // Test and benchmark seam: a probe function that only their scripts define
    // receives the actions at mount, or when they ask with 'tunevara:probe'.
    const announce = () => {
      const probe = (window as unknown as { __TUNEVARA_PLAYER_PROBE__?: (p: unknown) => void }).__TUNEVARA_PLAYER_PROBE__;
      if (typeof probe !== 'function') return;
      try {
        probe({ actions, player: usePlayerStore, controller: useControllerStore, ui: useUIStore, catalog: catalogTracks });
      } catch {
        /* ignored */
      }
    };
    announce();
    window.addEventListener('tunevara:probe', announce);
    return () => window.removeEventListener('tunevara:probe', announce);
  }, [actions]);

  const recentlyPlayed = useMemo(
    () =>
      history
        .slice(0, 5)
        .map((e) => catalogTracks.find((t) => t.id === e.trackId))
        .filter((t): t is Track => !!t),
    [history],
  );

  const state = useMemo<PlayerStateValue>(
    () => ({
      currentTrack,
      isPlaying,
      playlist,
      currentTrackIndex,
      currentTime,
      duration,
      volume,
      queue,
      history,
      recentlyPlayed,
      liked,
      isLiked,
    }),
    [currentTrack, isPlaying, playlist, currentTrackIndex, currentTime, duration, volume, queue, history, recentlyPlayed, liked, isLiked],
  );

  return (
    <ActionsContext.Provider value={actions}>
      <StateContext.Provider value={state}>
        {children}
        <Player onTimeUpdate={actions.handleTimeUpdate} onAudioRef={actions.registerAudioRef} />
        <TrackAnnouncer />
        {inRouter && <PlayerShortcuts />}
        <PlayerOverlays boundary={overlayBoundary} />
      </StateContext.Provider>
    </ActionsContext.Provider>
  );
}
