// The schedule engine: while the schedule is armed it makes the player follow the
// current slot, for the whole app (whatever screen is shown, window hidden or not).
//
// Triggers: a one-shot timer to the next full local hour (plus a small margin), a
// coarse re-check every RECHECK_MS, and the page coming back (visibility, focus,
// pageshow, online). Each trigger compares the wall clock's (date, hour) with the
// last one evaluated and evaluates the slot only when it changed, so a timer that
// fires early, a sleep across an hour boundary or a clock change costs at most one
// re-check period.
import { useEffect } from 'react';
import { getUserPlaylists } from '@/library';
import { usePlayerStore } from '@/player';
import type { Track } from '@/catalog';
import { localDateKey, nextFullHour, slotKey } from './schedule-clock';
import { decideSlot, type LastStart, type SlotDecision } from './schedule-check';
import { scheduleStore, useSchedule } from './schedule-store';

export const RECHECK_MS = 30_000;
/** Past the full hour before the hour timer fires, so it never lands just short of it. */
export const HOUR_MARGIN_MS = 250;

const WAKE_EVENTS = ['focus', 'pageshow', 'online'] as const;

export interface ScheduleEngineOptions {
  /** Starts a list from its first track (default: the player store's setPlaylist + playTrack). */
  startPlaylist?: (tracks: Track[]) => void;
  /** Called after every evaluation (tests, benchmarks). */
  onDecision?: (decision: SlotDecision, at: Date) => void;
}

function startInPlayer(tracks: Track[]): void {
  const player = usePlayerStore.getState();
  player.setPlaylist(tracks);
  player.playTrack(tracks[0], tracks, 0);
}

export function createScheduleEngine(options: ScheduleEngineOptions = {}) {
  const startPlaylist = options.startPlaylist ?? startInPlayer;
  let lastStart: LastStart | null = null;
  let lastSlot: string | null = null;
  let hourTimer: ReturnType<typeof setTimeout> | null = null;
  let recheckTimer: ReturnType<typeof setInterval> | null = null;
  let running = false;

  function evaluate(now: Date): void {
    const decision = decideSlot(scheduleStore.get(), now, lastStart, getUserPlaylists());
    if (decision.kind === 'midnight') lastStart = null;
    if (decision.kind === 'start') {
      lastStart = { playlistId: decision.playlistId, date: localDateKey(now) };
      try {
        startPlaylist(decision.tracks);
      } catch (error) {
        console.warn('[useScheduleEngine] start failed:', error);
      }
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
      running = false;
      release();
      lastStart = null;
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
