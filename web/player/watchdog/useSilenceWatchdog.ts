// Runs the silence watchdog over the player's transport while the player
// plays; incidents go to the capped local list and to analytics.
import { useEffect, useMemo } from 'react';
import { capture } from '@/telemetry';
import type { PlayerTransport } from '../controller/transport';
import { usePlayerStore } from '../store/playerStore';
import { recordSilenceIncident } from './incidents';
import { HIDDEN_SAMPLE_MS, SAMPLE_MS, SilenceWatchdog, type WatchedEngine } from './silenceWatchdog';

/** Below this volume the level cannot tell music from silence; only the clock is watched. */
const MIN_WATCHED_VOLUME = 0.02;

/** The engine when its backend offers what the watchdog reads and repairs with. */
function watchable(engine: PlayerTransport['engine']): WatchedEngine | null {
  if (!engine) return null;
  const { shouldBePlaying, position, outputLevel, resumeOutput, restartActive, reloadActive } = engine;
  if (!shouldBePlaying || !position || !outputLevel || !resumeOutput || !restartActive || !reloadActive) return null;
  return engine as WatchedEngine;
}

export function watchTransport(transport: PlayerTransport, thresholdMs?: number): SilenceWatchdog {
  return new SilenceWatchdog(
    {
      engine: () => watchable(transport.engine),
      wantsSound: () => {
        const s = usePlayerStore.getState();
        return s.isPlaying && !!s.currentTrack && transport.gateOpen;
      },
      levelMeaningful: () => usePlayerStore.getState().volume >= MIN_WATCHED_VOLUME,
      currentTrack: () => usePlayerStore.getState().currentTrack,
      skip: () => transport.playNext('repair'),
    },
    {
      thresholdMs,
      samplePeriodMs: () => (document.visibilityState === 'hidden' ? HIDDEN_SAMPLE_MS : SAMPLE_MS),
      onIncident: (incident) => {
        recordSilenceIncident(incident);
        capture('playback_silence_repaired', {
          track_id: incident.trackId,
          cause: incident.cause,
          repair: incident.repair,
          silence_sec: incident.silenceSec,
        });
      },
    },
  );
}

/** Reads the output only while the player plays: a paused player (all night in the tray) wakes nothing. */
export function useSilenceWatchdog(transport: PlayerTransport): void {
  const isPlaying = usePlayerStore((s) => s.isPlaying);
  const watchdog = useMemo(() => watchTransport(transport), [transport]);
  useEffect(() => {
    if (!isPlaying) return;
    watchdog.start();
    return () => watchdog.rest();
  }, [watchdog, isPlaying]);
}
