// The player controller: owns the two deck elements, drives the engine, applies
// the playback and repeat modes, advances at each track's end, keeps nothing
// audible before the run's first play request, and reports playback to the
// system's media controls and to telemetry. Its views (bar, mini player, full
// screen, queue) read its state and call its operations.
import { memo, useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { useSettingsRecord } from '@/settings';
import { EVENT_AUTORESUME_BOOT, EVENT_TRAY_TOGGLE_PLAYBACK } from '@/shared/storage-keys';
import { catalogTracks, type Track } from '@/catalog';
import { callMutation } from '@/service';
import { getStartupFacts } from '@/desktop';
import { bannedTracksStore, getBannedTrackIds, useBusinessStore } from '@/library';
import { useJsonStore } from '@/shared/persistence';
import {
  capture,
  enqueueTracking,
  getDeviceFingerprint,
  recordPlaybackEvent,
  reportError,
  skipTypeFor,
} from '@/telemetry';
import { useCurrentEstablishment } from '@/account';
import { graph, attachDecks, playsNatively, subscribeGraph } from '../audio/audioGraph';
import { errName, safePlay } from '../audio/AudioEngine';
import type { PlayerEngine } from '../audio/engine';
import { createNativeDecks } from '../audio/native/NativeAudioEngine';
import { assignDeckSource, deckHolds, prefetchTrack, playsFromBlobs } from '../audio/deckMedia';
import { useAudioCrossfade } from '../audio/useAudioCrossfade';
import { currentDaypart } from '../smart/smartNext';
import { historyStore, logPlay } from '../store/playHistory';
import { setTrackIndex, usePlayerStore } from '../store/playerStore';
import { resetController, useControllerStore } from './controllerStore';
import {
  advance,
  isEarlySkip,
  NEXT_MODE,
  NEXT_REPEAT,
  peekNext,
  previousAction,
  type RuleState,
  type SmartContext,
} from './rules';

type Deck = HTMLAudioElement & { __gated?: boolean };

function newSessionId(): string {
  try {
    if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  } catch {
    /* fall through */
  }
  return `session-${Date.now()}`;
}

function businessType(): string {
  try {
    return useBusinessStore.getState().businessType || 'restaurant';
  } catch {
    return 'restaurant';
  }
}

function smartContext(): SmartContext<Track> {
  return {
    history: historyStore.get(),
    catalog: catalogTracks,
    businessType: businessType(),
    timeOfDay: currentDaypart(),
    banned: getBannedTrackIds(),
  };
}

function artwork(cover: string | undefined) {
  if (!cover) return [];
  const sized = (w: number) => {
    try {
      const u = new URL(cover, window.location.href);
      u.searchParams.set('w', String(w));
      return u.href;
    } catch {
      return cover;
    }
  };
  return [
    { src: sized(96), sizes: '96x96', type: 'image/jpeg' },
    { src: sized(256), sizes: '256x256', type: 'image/jpeg' },
    { src: cover, sizes: '512x512', type: 'image/jpeg' },
  ];
}

export interface PlayerProps {
  onTimeUpdate: (t: number, d: number) => void;
  onAudioRef: (slot: { current: HTMLAudioElement | null }) => void;
}

export const Player = memo(function Player({ onTimeUpdate, onAudioRef }: PlayerProps) {
  const currentTrack = usePlayerStore((s) => s.currentTrack);
  const isPlaying = usePlayerStore((s) => s.isPlaying);
  const playlist = usePlayerStore((s) => s.playlist);
  const currentTrackIndex = usePlayerStore((s) => s.currentTrackIndex);
  const volume = usePlayerStore((s) => s.volume);
  const mode = useControllerStore((s) => s.mode);
  const repeat = useControllerStore((s) => s.repeat);
  const queue = useControllerStore((s) => s.queue);
  const { salonId, businessProfileId } = useCurrentEstablishment();
  const resumeOnLoginRef = useRef(true);
  resumeOnLoginRef.current = useSettingsRecord().resumePlaybackOnLogin !== false;

  // Decks exist from the first current track on, and then stay for the whole run.
  const [decksWanted, setDecksWanted] = useState(() => !!usePlayerStore.getState().currentTrack);
  if (currentTrack && !decksWanted) setDecksWanted(true);
  const deckA = useRef<Deck | null>(null);
  const deckB = useRef<Deck | null>(null);
  const [engine, setEngine] = useState<PlayerEngine | null>(graph.engineRef.current);
  // Inside a host that plays sound natively, the decks are the host's, not media elements.
  const [native] = useState(playsNatively);
  useEffect(() => {
    setEngine(graph.engineRef.current); // the graph may have been built before this subscription
    return subscribeGraph(() => setEngine(graph.engineRef.current));
  }, []);
  const { activeIndex, applySkipRamp } = useAudioCrossfade(engine);

  const sessionIdRef = useRef<string>('');
  if (!sessionIdRef.current) sessionIdRef.current = newSessionId();
  const gateOpenRef = useRef(false);
  const lastLoadedRef = useRef<string | null>(null);
  const resumeAppliedRef = useRef(false);
  const firstLoadRef = useRef(true);
  const loadTokenRef = useRef(0);
  const lastPeekRef = useRef<{ from: number; track: Track } | null>(null);
  const fingerprintRef = useRef<string | null>(null);
  const salonRef = useRef<{ salonId: unknown; businessProfileId: unknown }>({ salonId: null, businessProfileId: null });
  salonRef.current = { salonId, businessProfileId };
  const restoredAtMount = useRef(!!usePlayerStore.getState().currentTrack);

  const activeEl = useCallback((): Deck | null => {
    const idx = graph.engineRef.current ? graph.engineRef.current.getSnapshot().activeIndex : 0;
    return idx === 1 ? deckB.current : deckA.current;
  }, []);

  // A fresh controller for every player.
  useEffect(() => {
    resetController();
    getDeviceFingerprint()
      .then((fp) => (fingerprintRef.current = fp))
      .catch(() => {});
  }, []);

  // ---- decks ------------------------------------------------------------
  const gate = useCallback((el: Deck | null) => {
    if (!el || el.__gated) return;
    el.__gated = true;
    const play = el.play.bind(el);
    // Until the run's first play request, starting a deck is a silent success.
    el.play = () => (gateOpenRef.current ? play() : Promise.resolve());
  }, []);

  useLayoutEffect(() => {
    if (!decksWanted) return;
    if (native && !deckA.current) {
      const decks = createNativeDecks();
      deckA.current = decks.a;
      deckB.current = decks.b;
    }
    gate(deckA.current);
    gate(deckB.current);
    if (restoredAtMount.current) {
      restoredAtMount.current = false;
      for (const el of [deckA.current, deckB.current]) {
        if (!el) continue;
        el.pause();
        try {
          el.currentTime = 0;
        } catch {
          /* no source yet */
        }
      }
      usePlayerStore.getState().setIsPlaying(false);
    }
    attachDecks(deckA.current, deckB.current);
  }, [decksWanted, gate, native]);

  useEffect(
    () => () => {
      attachDecks(null, null);
    },
    [],
  );

  // Outside the desktop host, the first touch or click unlocks the first deck
  // for platforms that demand a gesture (muted play/pause; position kept).
  useEffect(() => {
    if (playsFromBlobs() || native) return;
    const unlock = () => {
      window.removeEventListener('pointerdown', unlock, true);
      window.removeEventListener('touchstart', unlock, true);
      const el = deckA.current;
      if (!el || !el.paused || !el.getAttribute('src')) return;
      const at = el.currentTime;
      el.muted = true;
      HTMLMediaElement.prototype.play
        .call(el)
        .then(() => {
          if (!gateOpenRef.current || !usePlayerStore.getState().isPlaying) el.pause();
        })
        .catch(() => {})
        .finally(() => {
          el.muted = false;
          try {
            if (el.paused) el.currentTime = at;
          } catch {
            /* ignored */
          }
        });
    };
    window.addEventListener('pointerdown', unlock, true);
    window.addEventListener('touchstart', unlock, true);
    return () => {
      window.removeEventListener('pointerdown', unlock, true);
      window.removeEventListener('touchstart', unlock, true);
    };
  }, [native]);

  // ---- errors -----------------------------------------------------------
  const handleError = useCallback((error: unknown) => {
    if (errName(error) === 'AbortError') return;
    const track = usePlayerStore.getState().currentTrack;
    const el = activeEl();
    console.error('[Player] audio error:', error);
    reportError(error, {
      tags: { component: 'Player', track_id: track ? String(track.id) : 'unknown' },
      extra: { src: el?.dataset.file || el?.getAttribute('src') || '' },
    });
    toast.error(track ? `Erreur audio: ${track.title}` : 'Erreur audio');
  }, [activeEl]);

  const playOrPause = useCallback(
    (el: Deck) => {
      if (usePlayerStore.getState().isPlaying && gateOpenRef.current) {
        const ctx = graph.ctxRef.current;
        if (ctx && ctx.state === 'suspended') ctx.resume().catch(() => {});
        safePlay(el).catch(handleError);
      } else if (!el.paused) {
        el.pause();
      }
    },
    [handleError],
  );

  // ---- telemetry helpers ------------------------------------------------
  const tracking = useCallback(() => {
    const { salonId: s, businessProfileId: b } = salonRef.current;
    return { salonId: s as string | null, businessProfileId: b as string | null, deviceFingerprint: fingerprintRef.current };
  }, []);

  const reportPlayed = useCallback(
    (track: Track, el: HTMLMediaElement) => {
      capture('track_played', { track_id: track.id, source: 'autoplay' });
      logPlay(track.id);
      const d = el.duration;
      enqueueTracking('track_played', {
        ...tracking(),
        trackId: track.id,
        genre: track.genre ?? null,
        bpm: track.bpm ?? null,
        trackDurationSec: Number.isFinite(d) && d > 0 ? Math.round(d) : null,
      });
    },
    [tracking],
  );

  const playbackEvent = useCallback(
    (track: Track, positionS: number, kind: 'manual_next' | 'manual_prev' | 'natural_end') => {
      const complete = kind === 'natural_end';
      recordPlaybackEvent({
        trackId: track.id,
        playedMs: Math.round((Number.isFinite(positionS) ? positionS : 0) * 1000),
        completed: complete,
        skipped: !complete,
        skipReason: kind,
        action: complete ? 'complete' : 'skip',
        wasOwnerAction: !complete,
        sessionId: sessionIdRef.current,
        businessType: businessType(),
      });
    },
    [],
  );

  // ---- rules over the latest state ---------------------------------------
  const ruleState = useCallback((): RuleState<Track> => {
    const p = usePlayerStore.getState();
    const c = useControllerStore.getState();
    return {
      currentTrack: p.currentTrack,
      playlist: p.playlist,
      index: p.currentTrackIndex,
      queue: c.queue,
      mode: c.mode,
      repeat: c.repeat,
      serverPick: c.serverPick,
    };
  }, []);

  const playNext = useCallback(
    (reason: 'manual' | 'end', finishedDeck?: HTMLMediaElement | null) => {
      const s = ruleState();
      const track = s.currentTrack;
      if (reason === 'manual') {
        applySkipRamp();
        if (track) {
          const el = activeEl();
          const p = el ? el.currentTime : 0;
          const L = el ? el.duration : 0;
          if (isEarlySkip(p, Number.isFinite(L) ? L : 0)) {
            capture('track_skipped', { trackId: track.id, title: track.title, secondsListened: p, source: 'manual' });
            const pos = Math.round(p);
            enqueueTracking('track_skipped', {
              ...tracking(),
              trackId: track.id,
              genre: track.genre ?? null,
              bpm: track.bpm ?? null,
              positionSeconds: pos,
              durationListenedSec: pos,
              trackDurationSec: Number.isFinite(L) && L > 0 ? Math.round(L) : null,
              isSkip: true,
              skipType: skipTypeFor(p),
            });
          }
          playbackEvent(track, p, 'manual_next');
        }
      } else if (track) {
        const el = finishedDeck ?? activeEl();
        playbackEvent(track, el ? el.currentTime : 0, 'natural_end');
      }
      const peek = lastPeekRef.current;
      const fadedIn =
        reason === 'end' && peek && track && peek.from === track.id && deckHolds(activeEl(), peek.track.file)
          ? peek.track
          : null;
      lastPeekRef.current = null;
      const r = advance(s, smartContext(), fadedIn);
      if (r.kind === 'stop') {
        usePlayerStore.getState().setIsPlaying(false);
        return;
      }
      useControllerStore.setState({ queue: r.queue, serverPick: r.serverPick });
      usePlayerStore.setState({
        playlist: r.playlist,
        currentTrackIndex: r.index,
        currentTrack: r.playlist[r.index] ?? null,
      });
    },
    [activeEl, applySkipRamp, playbackEvent, ruleState, tracking],
  );

  const seekTo = useCallback(
    (t: number) => {
      const el = activeEl();
      if (!el || !Number.isFinite(t)) return;
      const eng = graph.engineRef.current;
      if (eng && eng.deckElement(eng.getSnapshot().activeIndex) === el) eng.seek(Math.max(0, t));
      else el.currentTime = Math.max(0, t);
    },
    [activeEl],
  );

  const playPrev = useCallback(() => {
    const el = activeEl();
    const { currentTrack: track, currentTrackIndex: index } = usePlayerStore.getState();
    const action = previousAction(el ? el.currentTime : 0, index);
    if (action === 'restart') seekTo(0);
    else if (action === 'back') {
      if (track) playbackEvent(track, el ? el.currentTime : 0, 'manual_prev');
      setTrackIndex(index - 1);
    }
  }, [activeEl, playbackEvent, seekTo]);

  const handleEnded = useCallback(
    (el: HTMLMediaElement) => {
      if (el !== activeEl()) return;
      // A hand-over already under way (the next track is starting) advances by itself.
      if (graph.engineRef.current?.getSnapshot().crossfading) return;
      if (useControllerStore.getState().repeat === 'one') {
        el.currentTime = 0;
        playOrPause(el as Deck);
        return;
      }
      playNext('end', el);
    },
    [activeEl, playNext, playOrPause],
  );

  const seekRelative = useCallback(
    (delta: number) => {
      const el = activeEl();
      if (!el) return;
      const d = el.duration;
      let t = el.currentTime + delta;
      t = Number.isFinite(d) ? Math.min(Math.max(0, t), d) : Math.max(0, t);
      seekTo(t);
      capture('player_seek_relative', { delta });
    },
    [activeEl, seekTo],
  );

  const cycleMode = useCallback(() => {
    const next = NEXT_MODE[useControllerStore.getState().mode];
    useControllerStore.setState({ mode: next });
    capture('player_mode_changed', { mode: next });
  }, []);

  const cycleRepeat = useCallback(() => {
    const next = NEXT_REPEAT[useControllerStore.getState().repeat];
    useControllerStore.setState({ repeat: next });
    capture('player_repeat_changed', { mode: next });
  }, []);

  useEffect(() => {
    useControllerStore.setState({ ops: { playNext, playPrev, seekRelative, seekTo, cycleMode, cycleRepeat } });
    return () => useControllerStore.setState({ ops: null });
  }, [playNext, playPrev, seekRelative, seekTo, cycleMode, cycleRepeat]);

  useEffect(() => {
    if (!engine) return;
    return engine.onCrossfadeComplete(() => {
      const eng = graph.engineRef.current;
      const outgoing = eng ? eng.deckElement(eng.getSnapshot().activeIndex === 0 ? 1 : 0) : null;
      playNext('end', outgoing);
    });
  }, [engine, playNext]);

  // ---- responses to each change, in order --------------------------------

  // 1. The active deck, registered with the provider.
  useEffect(() => {
    const el = activeIndex === 1 ? deckB.current : deckA.current;
    onAudioRef({ current: el });
  }, [activeIndex, decksWanted, onAudioRef]);

  // 2. Smart mode: ask the service for its pick of what follows this track.
  useEffect(() => {
    if (mode !== 'smart') return;
    useControllerStore.setState({ serverPick: null });
    let stale = false;
    const ids = historyStore
      .get()
      .slice(0, 20)
      .map((e) => e.trackId);
    try {
      callMutation('engine.getSmartNext', {
        currentTrackId: currentTrack ? currentTrack.id : null,
        historyTrackIds: ids,
        sessionId: sessionIdRef.current,
      })
        .then((res) => {
          if (stale) return;
          const id = res && typeof res === 'object' && res.track ? res.track.trackId : undefined;
          const track = catalogTracks.find((t) => t.id === id) ?? null;
          useControllerStore.setState({ serverPick: track });
        })
        .catch(() => {});
    } catch {
      /* no service: the client pick takes over */
    }
    return () => {
      stale = true;
    };
  }, [mode, currentTrack?.id]); // eslint-disable-line react-hooks/exhaustive-deps

  // 3. (the crossfade length comes from the graph provider's setting)
  // 4. The engine's next-address question, always answered from the latest state.
  useEffect(() => {
    if (!engine) return;
    engine.scheduleCrossfadeToCb(() => {
      const s = ruleState();
      const next = peekNext(s, smartContext());
      lastPeekRef.current = next && s.currentTrack ? { from: s.currentTrack.id, track: next } : null;
      return next ? next.file : null;
    });
  }, [engine, ruleState]);

  // 5. The watch timer runs exactly while playing with a current track.
  useEffect(() => {
    if (!engine) return;
    if (isPlaying && currentTrack) engine.startScheduler();
    else engine.stopScheduler();
  }, [engine, isPlaying, currentTrack]);

  // 5b. While nothing plays, the audio context is suspended once any fade-out
  // has finished: a running context renders silence all day (about a tenth of a
  // core in WebKit). Playing resumes it (playOrPause, the engine).
  useEffect(() => {
    if (isPlaying) return;
    const timer = setInterval(() => {
      const ctx = graph.ctxRef.current;
      const eng = graph.engineRef.current;
      if (!ctx || ctx.state !== 'running' || usePlayerStore.getState().isPlaying) return;
      if (eng?.getSnapshot().crossfading) return;
      if ([deckA.current, deckB.current].some((el) => el && !el.paused)) return;
      ctx.suspend().catch(() => {});
    }, 1000);
    return () => clearInterval(timer);
  }, [isPlaying]);

  // 6. The play gate opens on the run's first play request, whoever makes it.
  if (isPlaying && !gateOpenRef.current) gateOpenRef.current = true;

  // 6b. A banned current track (banned while it plays, or handed over by a caller
  // that did not filter) gives way to the next one at once.
  const bannedIds = useJsonStore(bannedTracksStore);
  useEffect(() => {
    if (currentTrack && isPlaying && bannedIds.includes(currentTrack.id)) playNext('manual');
  }, [currentTrack, isPlaying, bannedIds, playNext]);

  // 7. Loading.
  useEffect(() => {
    const D = (activeIndex === 1 ? deckB.current : deckA.current) as Deck | null;
    if (!D) return;
    const track = currentTrack;
    const key = track ? `${track.id}|${track.file}` : '';
    if (key === lastLoadedRef.current) {
      playOrPause(D);
      return;
    }
    lastLoadedRef.current = key;
    resumeAppliedRef.current = false;
    const token = ++loadTokenRef.current;
    if (!track) {
      const eng = graph.engineRef.current; // may exist before this render's `engine` state
      void (eng ? eng.assignSource(activeIndex, '') : assignDeckSource(D, ''));
      return;
    }
    if (deckHolds(D, track.file) && !D.ended) {
      resumeAppliedRef.current = true;
      firstLoadRef.current = false;
      playOrPause(D);
      if (gateOpenRef.current) reportPlayed(track, D);
      return;
    }
    const resumeAt = firstLoadRef.current ? usePlayerStore.getState().currentTime : 0;
    firstLoadRef.current = false;
    if (resumeAt <= 0) usePlayerStore.getState().setCurrentTime(0);
    const eng = graph.engineRef.current; // may exist before this render's `engine` state
    const assigned = eng ? eng.assignSource(activeIndex, track.file) : assignDeckSource(D, track.file);
    Promise.resolve(assigned).then(
      (ok) => {
        if (!ok || token !== loadTokenRef.current) return;
        const onMeta = () => {
          if (token !== loadTokenRef.current) return;
          if (!resumeAppliedRef.current) {
            if (resumeAt > 0 && resumeAt < D.duration) D.currentTime = resumeAt;
            resumeAppliedRef.current = true;
          }
          if (resumeAt > 0) playOrPause(D);
          if (gateOpenRef.current && usePlayerStore.getState().isPlaying) reportPlayed(track, D);
        };
        D.addEventListener('loadedmetadata', onMeta, { once: true });
        if (resumeAt <= 0) {
          resumeAppliedRef.current = true;
          playOrPause(D);
        }
      },
      (e) => {
        if (token === loadTokenRef.current) handleError(e);
      },
    );
  }, [currentTrack?.id, currentTrack?.file, isPlaying, activeIndex, engine, decksWanted]); // eslint-disable-line react-hooks/exhaustive-deps

  // 8. Preloading: the next track's bytes, fetched ahead (never an element load).
  useEffect(() => {
    if (mode !== 'sequential' || !currentTrack || native) return;
    if (engine?.getSnapshot().crossfading) return;
    const next = peekNext(ruleState(), smartContext());
    if (next) prefetchTrack(next.file);
  }, [currentTrack, playlist, currentTrackIndex, mode, repeat, queue, activeIndex, engine, ruleState, native]);

  // 9. The system's media session.
  useEffect(() => {
    const ms = typeof navigator !== 'undefined' ? navigator.mediaSession : undefined;
    if (!ms) return;
    try {
      if (!currentTrack) {
        ms.playbackState = 'none';
        return;
      }
      if (typeof MediaMetadata !== 'undefined') {
        ms.metadata = new MediaMetadata({
          title: currentTrack.title,
          artist: currentTrack.artist,
          album: currentTrack.genre,
          artwork: artwork(currentTrack.cover),
        });
      }
      ms.playbackState = isPlaying ? 'playing' : 'paused';
    } catch {
      /* ignored */
    }
  }, [currentTrack, isPlaying]);

  useEffect(() => {
    const ms = typeof navigator !== 'undefined' ? navigator.mediaSession : undefined;
    if (!ms) return;
    const handlers: [MediaSessionAction, MediaSessionActionHandler][] = [
      ['play', () => gateOpenRef.current && usePlayerStore.getState().setIsPlaying(true)],
      ['pause', () => usePlayerStore.getState().setIsPlaying(false)],
      ['previoustrack', () => playPrev()],
      ['nexttrack', () => playNext('manual')],
      ['seekto', (d) => typeof d.seekTime === 'number' && seekTo(d.seekTime)],
    ];
    for (const [action, h] of handlers) {
      try {
        ms.setActionHandler(action, h);
      } catch {
        /* unsupported action */
      }
    }
    return () => {
      for (const [action] of handlers) {
        try {
          ms.setActionHandler(action, null);
        } catch {
          /* ignored */
        }
      }
    };
  }, [playNext, playPrev, seekTo]);

  // 10. Deck volume.
  useEffect(() => {
    if (engine) engine.setVolume(volume);
    for (const el of [deckA.current, deckB.current]) if (el) el.volume = Math.min(1, Math.max(0, volume));
  }, [volume, engine, decksWanted]);

  // 11. Session and playlist tracking (only while the establishment is known).
  useEffect(() => {
    if (!salonId) return;
    const started = Date.now();
    const ids = { salonId: salonId as string, businessProfileId: (businessProfileId ?? null) as string | null };
    const fp = fingerprintRef.current;
    const sessionId = sessionIdRef.current;
    enqueueTracking('session_started', { ...ids, deviceFingerprint: fp, metadata: { sessionId } });
    return () => {
      const secs = Math.round((Date.now() - started) / 1000);
      enqueueTracking('session_ended', {
        ...ids,
        deviceFingerprint: fp,
        durationListenedSec: secs,
        metadata: { sessionId, durationTotalSec: secs },
      });
    };
  }, [salonId, businessProfileId]);

  const playlistIdentityRef = useRef<number | null>(null);
  const firstId = playlist.length ? playlist[0].id : null;
  useEffect(() => {
    if (!salonId || firstId === null) return;
    const prev = playlistIdentityRef.current;
    if (prev === firstId) return;
    playlistIdentityRef.current = firstId;
    if (prev === null) {
      enqueueTracking('playlist_loaded', {
        ...tracking(),
        metadata: { playlistId: firstId, trackCount: usePlayerStore.getState().playlist.length },
      });
    } else {
      enqueueTracking('playlist_switched', { ...tracking(), metadata: { fromPlaylistId: prev, toPlaylistId: firstId } });
    }
  }, [salonId, firstId, tracking]);

  // ---- window events ------------------------------------------------------
  useEffect(() => {
    const toggle = () => usePlayerStore.getState().setIsPlaying((p) => !p);
    window.addEventListener(EVENT_TRAY_TOGGLE_PLAYBACK, toggle);
    return () => window.removeEventListener(EVENT_TRAY_TOGGLE_PLAYBACK, toggle);
  }, []);

  useEffect(() => {
    let done = false;
    const resume = () => {
      if (done) return;
      done = true;
      const s = usePlayerStore.getState();
      if (resumeOnLoginRef.current && s.wasPlaying && s.currentTrack && !s.isPlaying) s.setIsPlaying(true);
    };
    if (getStartupFacts().autostartLaunch) resume();
    window.addEventListener(EVENT_AUTORESUME_BOOT, resume);
    return () => window.removeEventListener(EVENT_AUTORESUME_BOOT, resume);
  }, []);

  // ---- position reporting ---------------------------------------------------
  const reportDeckTime = useCallback(
    (el: HTMLAudioElement) => {
      if (el !== activeEl() || !resumeAppliedRef.current) return;
      const t = el.currentTime;
      const d = Number.isFinite(el.duration) && el.duration > 0 ? el.duration : 1;
      onTimeUpdate(t, d);
      const ms = typeof navigator !== 'undefined' ? navigator.mediaSession : undefined;
      if (ms && typeof ms.setPositionState === 'function') {
        try {
          const len = Number.isFinite(el.duration) ? el.duration : 0;
          ms.setPositionState({ duration: len, playbackRate: el.playbackRate || 1, position: Math.min(t, len) });
        } catch {
          /* ignored */
        }
      }
    },
    [activeEl, onTimeUpdate],
  );
  const onDeckTime = useCallback(
    (e: React.SyntheticEvent<HTMLAudioElement>) => reportDeckTime(e.currentTarget),
    [reportDeckTime],
  );

  // The host's decks send the same media events, to plain listeners.
  useEffect(() => {
    if (!native || !decksWanted) return;
    const offs = [deckA.current, deckB.current].map((el) => {
      if (!el) return () => {};
      const time = () => reportDeckTime(el);
      const ended = () => handleEnded(el);
      el.addEventListener('timeupdate', time);
      el.addEventListener('loadedmetadata', time);
      el.addEventListener('ended', ended);
      return () => {
        el.removeEventListener('timeupdate', time);
        el.removeEventListener('loadedmetadata', time);
        el.removeEventListener('ended', ended);
      };
    });
    return () => offs.forEach((off) => off());
  }, [native, decksWanted, reportDeckTime, handleEnded]);

  if (!decksWanted || native) return null;
  const deckProps = (which: 0 | 1) => ({
    crossOrigin: 'anonymous' as const,
    'x-webkit-airplay': 'allow',
    preload: activeIndex === which ? 'metadata' : 'auto',
    onTimeUpdate: onDeckTime,
    onLoadedMetadata: onDeckTime,
    onEnded: (e: React.SyntheticEvent<HTMLAudioElement>) => handleEnded(e.currentTarget),
  });
  return (
    <div className="player-decks" hidden aria-hidden="true">
      <audio ref={deckA} data-deck="a" {...deckProps(0)} />
      <audio ref={deckB} data-deck="b" {...deckProps(1)} />
    </div>
  );
});
