// The player controller's component: owns the two deck elements and wires them,
// the engine and the stores to the transport (what each operation does), the
// media session, playback telemetry, window events and the silence watchdog.
import { memo, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useCurrentEstablishment } from '@/account';
import { capture } from '@/telemetry';
import { catalogTracks, type Track } from '@/catalog';
import { bannedTracksStore, getBannedTrackIds } from '@/library';
import { useJsonStore } from '@/shared/persistence';
import { toast } from '@/shared/ui/toast';
import { graph, attachDecks, playsNatively, subscribeGraph } from '../audio/audioGraph';
import { playsFromBlobs, prefetchTrack } from '../audio/deckMedia';
import { createNativeDecks } from '../audio/native/NativeAudioEngine';
import { useAudioCrossfade } from '../audio/useAudioCrossfade';
import { currentDaypart } from '../smart/smartNext';
import { historyStore } from '../store/playHistory';
import { usePlayerStore } from '../store/playerStore';
import { useSilenceWatchdog } from '../watchdog/useSilenceWatchdog';
import { resetSession, useControllerStore } from './controllerStore';
import { businessType, createPlaybackReporter, useSessionTelemetry } from './playbackTelemetry';
import type { SmartContext } from './rules';
import { PlayerTransport } from './transport';
import { reportMediaPosition, useMediaSession } from './useMediaSession';
import { useServerPick } from './useServerPick';
import { usePlayerWindowEvents } from './useWindowEvents';

function smartContext(): SmartContext<Track> {
  return {
    history: historyStore.get(),
    catalog: catalogTracks,
    businessType: businessType(),
    timeOfDay: currentDaypart(),
    banned: getBannedTrackIds(),
  };
}

export interface PlayerProps {
  onTimeUpdate: (t: number, d: number) => void;
  onAudioRef: (slot: { current: HTMLAudioElement | null }) => void;
}

export const Player = memo(function Player({ onTimeUpdate, onAudioRef }: PlayerProps) {
  const currentTrack = usePlayerStore((s) => s.currentTrack);
  const isPlaying = usePlayerStore((s) => s.isPlaying);
  const volume = usePlayerStore((s) => s.volume);
  const mode = useControllerStore((s) => s.mode);
  const { salonId, businessProfileId } = useCurrentEstablishment();
  const establishment = useRef({ salonId: null as string | null, businessProfileId: null as string | null });
  establishment.current = { salonId: (salonId ?? null) as string | null, businessProfileId: (businessProfileId ?? null) as string | null };

  // Inside a host that plays sound natively, the decks are the host's, not media elements.
  const [native] = useState(playsNatively);
  const [reporter] = useState(() => createPlaybackReporter(() => establishment.current));
  const [transport] = useState(
    // The host fetches what it plays itself: nothing to fetch ahead in the page.
    () =>
      new PlayerTransport({
        reporter,
        smartContext,
        capture,
        prefetch: native ? () => {} : prefetchTrack,
        notify: (text) => toast.warning(text),
      }),
  );

  // Decks exist from the first current track on, and then stay for the whole run.
  const [decksWanted, setDecksWanted] = useState(() => !!usePlayerStore.getState().currentTrack);
  if (currentTrack && !decksWanted) setDecksWanted(true);
  const deckA = useRef<HTMLAudioElement | null>(null);
  const deckB = useRef<HTMLAudioElement | null>(null);
  const restoredAtMount = useRef(!!usePlayerStore.getState().currentTrack);

  const [engine, setEngine] = useState(graph.engineRef.current);
  useEffect(() => {
    setEngine(graph.engineRef.current); // the graph may have been built before this subscription
    return subscribeGraph(() => setEngine(graph.engineRef.current));
  }, []);
  const { activeIndex } = useAudioCrossfade(engine);

  // A fresh queue for every player; the modes come back from the last run.
  useEffect(() => {
    resetSession();
    return transport.attach();
  }, [transport]);

  useLayoutEffect(() => {
    if (!decksWanted) return;
    if (native && !deckA.current) {
      const decks = createNativeDecks();
      deckA.current = decks.a;
      deckB.current = decks.b;
    }
    // The engine first, so that the first load already goes through it (the host's decks need it).
    attachDecks(deckA.current, deckB.current);
    transport.setEngine(graph.engineRef.current);
    transport.setDecks(deckA.current, deckB.current, restoredAtMount.current);
    restoredAtMount.current = false;
  }, [decksWanted, transport, native]);
  useEffect(() => () => attachDecks(null, null), []);

  useEffect(() => {
    transport.setEngine(engine);
  }, [engine, transport]);

  useEffect(() => {
    const t = transport;
    useControllerStore.setState({
      ops: {
        playNext: (reason) => t.playNext(reason),
        playPrev: () => t.playPrev(),
        seekRelative: (d) => t.seekRelative(d),
        seekTo: (s) => t.seekTo(s),
        cycleMode: () => t.cycleMode(),
        cycleRepeat: () => t.cycleRepeat(),
        fadeOutAndPause: () => t.fadeOutAndPause(),
      },
    });
    return () => {
      useControllerStore.setState({ ops: null });
    };
  }, [transport]);

  // The active deck, registered with the provider.
  useEffect(() => {
    onAudioRef({ current: activeIndex === 1 ? deckB.current : deckA.current });
  }, [activeIndex, decksWanted, onAudioRef]);

  // A banned current track (banned while it plays, or handed over by a caller
  // that did not filter) gives way to the next one at once.
  const bannedIds = useJsonStore(bannedTracksStore);
  useEffect(() => {
    if (currentTrack && isPlaying && bannedIds.includes(currentTrack.id)) transport.playNext('manual');
  }, [currentTrack, isPlaying, bannedIds, transport]);

  useServerPick(mode, currentTrack ? currentTrack.id : null, reporter.sessionId);
  useIdleSuspend(!isPlaying && !native, deckA, deckB);
  useGestureUnlock(transport, deckA, native);
  useMediaSession(transport, currentTrack, isPlaying);
  useSessionTelemetry(reporter);
  usePlayerWindowEvents(transport);
  useSilenceWatchdog(transport);

  // Deck volume.
  useEffect(() => {
    engine?.setVolume(volume);
    for (const el of [deckA.current, deckB.current]) if (el) el.volume = Math.min(1, Math.max(0, volume));
  }, [volume, engine, decksWanted]);

  const reportDeckTime = (el: HTMLAudioElement) => {
    if (el !== transport.activeEl() || !transport.resumeApplied) return;
    transport.noteProgress(el);
    const t = el.currentTime;
    onTimeUpdate(t, Number.isFinite(el.duration) && el.duration > 0 ? el.duration : 1);
    reportMediaPosition(el, t);
  };
  const reportDeckTimeRef = useRef(reportDeckTime);
  reportDeckTimeRef.current = reportDeckTime;
  useNativeDeckEvents(native && decksWanted, transport, deckA, deckB, reportDeckTimeRef);

  if (!decksWanted || native) return null;
  const onDeckTime = (e: React.SyntheticEvent<HTMLAudioElement>) => reportDeckTime(e.currentTarget);
  const deckProps = (which: 0 | 1) => ({
    crossOrigin: 'anonymous' as const,
    'x-webkit-airplay': 'allow',
    preload: activeIndex === which ? 'metadata' : 'auto',
    onTimeUpdate: onDeckTime,
    onLoadedMetadata: onDeckTime,
    onEnded: (e: React.SyntheticEvent<HTMLAudioElement>) => transport.handleEnded(e.currentTarget),
  });
  return (
    <div className="player-decks" hidden aria-hidden="true">
      <audio ref={deckA} data-deck="a" {...deckProps(0)} />
      <audio ref={deckB} data-deck="b" {...deckProps(1)} />
    </div>
  );
});

type DeckRef = { current: HTMLAudioElement | null };

/**
 * While nothing plays, the audio context is suspended once any fade-out has
 * finished: a running context renders silence all day (about a tenth of a core
 * in WebKit). Playing resumes it. The native engine has no context: nothing to watch.
 */
function useIdleSuspend(idle: boolean, deckA: DeckRef, deckB: DeckRef): void {
  useEffect(() => {
    if (!idle) return;
    const timer = setInterval(() => {
      const ctx = graph.ctxRef.current;
      if (!ctx || ctx.state !== 'running' || usePlayerStore.getState().isPlaying) return;
      if (graph.engineRef.current?.getSnapshot().crossfading) return;
      if ([deckA.current, deckB.current].some((el) => el && !el.paused)) return;
      ctx.suspend().catch(() => {});
    }, 1000);
    return () => clearInterval(timer);
  }, [idle, deckA, deckB]);
}

/**
 * Outside the desktop host, the first touch or click unlocks the first deck for
 * platforms that demand a gesture (muted play/pause; position kept).
 */
function useGestureUnlock(transport: PlayerTransport, deckA: DeckRef, native: boolean): void {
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
          if (!transport.gateOpen || !usePlayerStore.getState().isPlaying) el.pause();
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
  }, [transport, deckA, native]);
}

/** The host's decks send the same media events as elements, to plain listeners. */
function useNativeDeckEvents(
  on: boolean,
  transport: PlayerTransport,
  deckA: DeckRef,
  deckB: DeckRef,
  reportTime: { current: (el: HTMLAudioElement) => void },
): void {
  useEffect(() => {
    if (!on) return;
    const offs = [deckA.current, deckB.current].map((el) => {
      if (!el) return () => {};
      const time = () => reportTime.current(el);
      const ended = () => transport.handleEnded(el);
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
  }, [on, transport, deckA, deckB, reportTime]);
}
