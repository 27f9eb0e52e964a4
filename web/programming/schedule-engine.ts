// The schedule engine: while the schedule is armed it makes the player follow the
// current slot, for the whole app (whatever screen is shown, window hidden or not).
//
// What the grid says is what is heard. A painted hour starts its playlist (which
// the player then plays for the whole slot); the same playlist in the next hour
// carries on. An empty cell is silent: the music fades out at the start of the
// hour, and the next painted hour starts it again (the same playlist after a
// silent hour goes on where it paused). The grid acts only when the hour's entry
// changes: a person who plays during a silent hour, or pauses during a painted
// one, is obeyed until then. Hours 01:00–05:59 have no cell and change nothing.
//
// Triggers: a one-shot timer to the next full local hour (plus a small margin), a
// coarse re-check every RECHECK_MS, and the page coming back (visibility, focus,
// pageshow, online). Each trigger compares the wall clock's (date, hour) with the
// last one evaluated and evaluates the slot only when it changed, so a timer that
// fires early, a sleep across an hour boundary or a clock change costs at most one
// re-check period.
import { useEffect } from 'react';
import { getUserPlaylists } from '@/library';
import { playScheduledSlot, releaseScheduledSlot, resumeScheduledSlot, silenceForSchedule } from '@/player';
import type { Track } from '@/catalog';
import { localDateKey, nextFullHour, slotKey } from './schedule-clock';
import { decideSlot, scheduledTracks, type LastStart, type SlotDecision } from './schedule-check';
import { scheduleStore, useSchedule } from './schedule-store';

export const RECHECK_MS = 30_000;
/** Past the full hour before the hour timer fires, so it never lands just short of it. */
export const HOUR_MARGIN_MS = 250;

const WAKE_EVENTS = ['focus', 'pageshow', 'online'] as const;

/** What the engine asks of the player. */
export interface ScheduledPlayer {
  /** Starts a slot's list from its first track. */
  start(playlistId: string, tracks: Track[]): void;
  /** Carries the slot's list on after a silent hour; false when the player no longer holds it. */
  resume(playlistId: string): boolean;
  /** A silent hour begins: fade out and pause. */
  silence(): void;
  /** The schedule stopped: the list that plays is no slot's any more. */
  release(): void;
}

export const appPlayer: ScheduledPlayer = {
  start: (playlistId, tracks) => void playScheduledSlot(playlistId, tracks),
  resume: resumeScheduledSlot,
  silence: silenceForSchedule,
  release: releaseScheduledSlot,
};

export interface ScheduleEngineOptions {
  player?: ScheduledPlayer;
  /** Called after every evaluation (tests, benchmarks). */
  onDecision?: (decision: SlotDecision, at: Date) => void;
}

export function createScheduleEngine(options: ScheduleEngineOptions = {}) {
  const player = options.player ?? appPlayer;
  let lastStart: LastStart | null = null;
  /** The grid silenced the music, and no painted hour has come since. */
  let silenced = false;
  let lastSlot: string | null = null;
  let hourTimer: ReturnType<typeof setTimeout> | null = null;
  let recheckTimer: ReturnType<typeof setInterval> | null = null;
  let running = false;

  function start(playlistId: string, tracks: Track[], now: Date): void {
    lastStart = { playlistId, date: localDateKey(now) };
    player.start(playlistId, tracks);
  }

  function apply(decision: SlotDecision, now: Date): void {
    switch (decision.kind) {
      case 'midnight':
        lastStart = null;
        return;
      case 'silent':
        if (silenced) return; // a person who plays meanwhile is obeyed
        silenced = true;
        player.silence();
        return;
      case 'start':
        silenced = false;
        start(decision.playlistId, decision.tracks, now);
        return;
      case 'already-started': {
        if (!silenced) return; // the next hour of the same playlist: it carries on
        silenced = false;
        if (player.resume(decision.playlistId)) return;
        const tracks = scheduledTracks(decision.playlistId, getUserPlaylists());
        if (tracks.length) start(decision.playlistId, tracks, now);
        return;
      }
      default:
        return;
    }
  }

  function evaluate(now: Date): void {
    const decision = decideSlot(scheduleStore.get(), now, lastStart, getUserPlaylists());
    try {
      apply(decision, now);
    } catch (error) {
      console.warn('[useScheduleEngine] slot change failed:', error);
    }
    options.onDecision?.(decision, now);
  }

  /** Evaluates the slot when the wall clock's (date, hour) moved since the last evaluation. */
  function recheck(): void {
    if (!running) return;
    const now = new Date();
    const key = slotKey(now);
    if (key === lastSlot) return;
    lastSlot = key;
    evaluate(now);
  }

  function armHourTimer(): void {
    if (hourTimer) clearTimeout(hourTimer);
    const now = new Date();
    const delay = nextFullHour(now).getTime() - now.getTime() + HOUR_MARGIN_MS;
    hourTimer = setTimeout(() => {
      hourTimer = null;
      recheck();
      armHourTimer();
    }, delay);
  }

  function onWake(): void {
    if (typeof document !== 'undefined' && document.visibilityState === 'hidden') return;
    recheck();
    armHourTimer();
  }

  function release(): void {
    if (hourTimer) clearTimeout(hourTimer);
    if (recheckTimer) clearInterval(recheckTimer);
    hourTimer = recheckTimer = null;
    if (typeof window !== 'undefined') {
      document.removeEventListener('visibilitychange', onWake);
      for (const name of WAKE_EVENTS) window.removeEventListener(name, onWake);
    }
  }

  return {
    /** Starts following the schedule: evaluates now, then on every trigger. */
    arm(): void {
      if (running) return;
      running = true;
      lastSlot = null;
      silenced = false;
      if (typeof window !== 'undefined') {
        document.addEventListener('visibilitychange', onWake);
        for (const name of WAKE_EVENTS) window.addEventListener(name, onWake);
      }
      recheckTimer = setInterval(recheck, RECHECK_MS);
      recheck();
      armHourTimer();
    },
    /** Stops the triggers; the memory of the last started playlist stays (the app is going away). */
    suspend(): void {
      running = false;
      release();
    },
    /** The schedule was stopped: triggers go and the memory of the last start is forgotten. */
    disarm(): void {
      const wasArmed = running || lastStart !== null;
      running = false;
      release();
      lastStart = null;
      silenced = false;
      if (wasArmed) player.release();
    },
    get lastStarted(): LastStart | null {
      return lastStart;
    },
    get isRunning(): boolean {
      return running;
    },
  };
}

export type ScheduleEngine = ReturnType<typeof createScheduleEngine>;

/** The app's one engine: its memory outlives every screen. */
export const scheduleEngine = createScheduleEngine();

/** Runs the app's engine while `armed` is true. */
export function useScheduleEngine(armed: boolean, engine: ScheduleEngine = scheduleEngine): void {
  useEffect(() => {
    if (!armed) {
      engine.disarm();
      return;
    }
    engine.arm();
    return () => engine.suspend();
  }, [armed, engine]);
}

/** Mounted once at the app's root, beside the providers. */
export function ScheduleEngineHost(): null {
  const { engineState } = useSchedule();
  useScheduleEngine(engineState === 'armed');
  return null;
}
