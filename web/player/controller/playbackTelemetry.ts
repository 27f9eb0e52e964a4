// What the player reports: tracks played and skipped (analytics and the
// establishment's tracking), playback events for the service, audio errors, and
// the listening session and playlist of the run.
import { useEffect, useRef } from 'react';
import { toast } from '@/shared/ui/toast';
import { useBusinessStore } from '@/library';
import type { Track } from '@/catalog';
import {
  capture,
  enqueueTracking,
  getDeviceFingerprint,
  recordPlaybackEvent,
  reportError,
  skipTypeFor,
} from '@/telemetry';
import { useCurrentEstablishment } from '@/account';
import { errName } from '../audio/AudioEngine';
import { logPlay } from '../store/playHistory';
import { usePlayerStore } from '../store/playerStore';
import { isEarlySkip } from './rules';

export type PlaybackEventKind = 'manual_next' | 'manual_prev' | 'natural_end';

/** What the transport reports; the app's reporter below, a recorder in tests. */
export interface PlaybackReporter {
  played(track: Track, deck: HTMLMediaElement): void;
  /** A manual next at position p of a track of length L. */
  skipped(track: Track, p: number, L: number): void;
  event(track: Track, positionS: number, kind: PlaybackEventKind): void;
  /** A deck start that failed (AbortError excluded); `track` is the one that failed. */
  audioError(error: unknown, track: Track | null, src: string): void;
  /** The player stopped after `count` tracks in a row could not be read. */
  stoppedAfterFailures(count: number): void;
}

export function businessType(): string {
  try {
    return useBusinessStore.getState().businessType || 'restaurant';
  } catch {
    return 'restaurant';
  }
}

function newSessionId(): string {
  try {
    if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  } catch {
    /* fall through */
  }
  return `session-${Date.now()}`;
}

interface Establishment {
  salonId: string | null;
  businessProfileId: string | null;
}

/** The app's reporter: one per player, with the run's session id. */
export interface AppPlaybackReporter extends PlaybackReporter {
  readonly sessionId: string;
  /** The device fingerprint once known. */
  fingerprint(): string | null;
}

export function createPlaybackReporter(establishment: () => Establishment): AppPlaybackReporter {
  const sessionId = newSessionId();
  let fingerprint: string | null = null;
  getDeviceFingerprint()
    .then((fp) => (fingerprint = fp))
    .catch(() => {});
  const tracking = () => ({ ...establishment(), deviceFingerprint: fingerprint });
  const trackFacts = (track: Track) => ({ trackId: track.id, genre: track.genre ?? null, bpm: track.bpm ?? null });
  const lengthSec = (L: number) => (Number.isFinite(L) && L > 0 ? Math.round(L) : null);
  return {
    sessionId,
    fingerprint: () => fingerprint,
    played(track, deck) {
      capture('track_played', { track_id: track.id, source: 'autoplay' });
      logPlay(track.id);
      enqueueTracking('track_played', { ...tracking(), ...trackFacts(track), trackDurationSec: lengthSec(deck.duration) });
    },
    skipped(track, p, L) {
      if (!isEarlySkip(p, Number.isFinite(L) ? L : 0)) return;
      capture('track_skipped', { trackId: track.id, title: track.title, secondsListened: p, source: 'manual' });
      const pos = Math.round(p);
      enqueueTracking('track_skipped', {
        ...tracking(),
        ...trackFacts(track),
        positionSeconds: pos,
        durationListenedSec: pos,
        trackDurationSec: lengthSec(L),
        isSkip: true,
        skipType: skipTypeFor(p),
      });
    },
    event(track, positionS, kind) {
      const complete = kind === 'natural_end';
      recordPlaybackEvent({
        trackId: track.id,
        playedMs: Math.round((Number.isFinite(positionS) ? positionS : 0) * 1000),
        completed: complete,
        skipped: !complete,
        skipReason: kind,
        action: complete ? 'complete' : 'skip',
        wasOwnerAction: !complete,
        sessionId,
        businessType: businessType(),
      });
    },
    audioError(error, track, src) {
      if (errName(error) === 'AbortError') return;
      console.error('[Player] audio error:', error);
      reportError(error, {
        tags: { component: 'Player', track_id: track ? String(track.id) : 'unknown' },
        extra: { src },
      });
      // One notice at a time: a track that fails twice in a row is one error.
      toast.error(track ? `Erreur audio: ${track.title}` : 'Erreur audio', { id: 'player-audio-error' });
    },
    stoppedAfterFailures(count) {
      console.error(`[Player] playback stopped: ${count} tracks in a row could not be read`);
      toast.error(stoppedAfterFailuresMessage(count), { id: 'player-failed-run', duration: Infinity });
    },
  };
}

/** The notice of a player stopped by a run of unreadable tracks. */
export function stoppedAfterFailuresMessage(count: number): string {
  return `Lecture arrêtée : ${count} morceaux de suite n'ont pas pu être lus. Vérifiez le catalogue ou le disque de l'ordinateur, puis relancez la lecture.`;
}

/**
 * Whether `next` is `prev` with entries dropped from its front (the played
 * list's cap) and perhaps entries appended: the same list for telemetry.
 */
export function isTrimOf(prev: readonly { id: number }[], next: readonly { id: number }[]): boolean {
  if (!prev.length || !next.length) return false;
  for (let k = 1; k < prev.length; k++) {
    if (prev[k].id !== next[0].id) continue;
    const overlap = Math.min(prev.length - k, next.length);
    let same = true;
    for (let i = 0; i < overlap && same; i++) same = prev[k + i].id === next[i].id;
    if (same) return true;
  }
  return false;
}

/** Session start/end and playlist loaded/switched, while the establishment is known. */
export function useSessionTelemetry(reporter: AppPlaybackReporter): void {
  const { sessionId } = reporter;
  const { salonId, businessProfileId } = useCurrentEstablishment();
  const playlist = usePlayerStore((s) => s.playlist);

  useEffect(() => {
    if (!salonId) return;
    const started = Date.now();
    const ids = { salonId: salonId as string, businessProfileId: (businessProfileId ?? null) as string | null };
    const fp = reporter.fingerprint();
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
  }, [salonId, businessProfileId, sessionId, reporter]);

  const identity = useRef<{ firstId: number; list: readonly Track[] } | null>(null);
  useEffect(() => {
    if (!salonId || !playlist.length) return;
    const prev = identity.current;
    const firstId = playlist[0].id;
    if (prev && prev.firstId === firstId) {
      identity.current = { firstId, list: playlist };
      return;
    }
    identity.current = { firstId, list: playlist };
    if (prev && isTrimOf(prev.list, playlist)) return; // the cap dropped old entries: same list
    const ids = {
      salonId: salonId as string,
      businessProfileId: (businessProfileId ?? null) as string | null,
      deviceFingerprint: reporter.fingerprint(),
    };
    if (!prev) {
      enqueueTracking('playlist_loaded', { ...ids, metadata: { playlistId: firstId, trackCount: playlist.length } });
    } else {
      enqueueTracking('playlist_switched', { ...ids, metadata: { fromPlaylistId: prev.firstId, toPlaylistId: firstId } });
    }
  }, [salonId, businessProfileId, playlist, reporter]);
}
