// The engine against a fixed Paris clock: every start it makes is recorded with the
// local wall time it happened at.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderHook } from '@testing-library/react';
import { useControllerStore, usePlayerStore } from '@/player';
import { userPlaylistActions } from '@/library';
import { createScheduleEngine, RECHECK_MS, useScheduleEngine, type ScheduleEngine } from './schedule-engine';
import { scheduleStore } from './schedule-store';
import type { ScheduleSet } from './schedule-storage';

vi.stubEnv('TZ', 'Europe/Paris');

const HOUR = 3_600_000;

/** "YYYY-MM-DD HH:mm:ss" on the local (Paris) wall clock. */
function wall(date: Date): string {
  const p = (n: number) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${p(date.getMonth() + 1)}-${p(date.getDate())} ${p(date.getHours())}:${p(date.getMinutes())}:${p(date.getSeconds())}`;
}

/** A local (Paris) wall time, "YYYY-MM-DD HH:mm". */
const local = (text: string) => new Date(text.replace(' ', 'T'));

function armWith(grid: Record<string, string>, days = [0, 1, 2, 3, 4, 5, 6]): void {
  const set: ScheduleSet = { id: 'week', days, grid, createdAt: 1, updatedAt: 1 };
  scheduleStore.set({ _v: 1, sets: [set], engineState: 'armed' });
}

let starts: string[];
/** Every request to the player, with the local wall time: "HH:mm start|resume|silence [playlist]". */
let calls: string[];
let engine: ScheduleEngine;
/** Whether the player still holds the slot's list when the engine asks it to carry on. */
let holdsSlot: boolean;

function newEngine(): ScheduleEngine {
  const player = usePlayerStore.getState();
  const at = () => wall(new Date()).slice(11, 16);
  return createScheduleEngine({
    onDecision: (d, when) => {
      if (d.kind === 'start') starts.push(`${wall(when)} ${d.playlistId}`);
    },
    player: {
      start: (id, tracks) => {
        calls.push(`${at()} start ${id}`);
        player.playTrack(tracks[0], tracks, 0);
      },
      resume: (id) => {
        calls.push(`${at()} resume ${id}${holdsSlot ? '' : ' (gone)'}`);
        return holdsSlot;
      },
      silence: () => calls.push(`${at()} silence`),
      release: () => calls.push(`${at()} release`),
    },
  });
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  starts = [];
  calls = [];
  holdsSlot = true;
  engine = newEngine();
});
afterEach(() => {
  engine.disarm();
  vi.useRealTimers();
});

type Step = { run: number } | { sleepTo: string } | { clockBack: number } | { visible: true };

function play(from: string, steps: Step[]): void {
  vi.setSystemTime(local(from));
  engine.arm();
  for (const step of steps) {
    if ('run' in step) vi.advanceTimersByTime(step.run);
    else if ('sleepTo' in step) vi.setSystemTime(local(step.sleepTo)); // timers keep their remaining delays
    else if ('clockBack' in step) vi.setSystemTime(Date.now() - step.clockBack);
    else document.dispatchEvent(new Event('visibilitychange'));
  }
}

describe('schedule engine on the Paris calendar', () => {
  it.each<[string, Record<string, string>, string, Step[], string[]]>([
    [
      'clocks go forward (last Sunday of March): 06:00 starts at 06:00',
      { '06:00': 'movement', '23:00': 'soir-elegance' },
      '2026-03-28 22:30',
      [{ run: 7.5 * HOUR }], // 22:30 CET → 07:00 CEST is 7.5 real hours
      ['2026-03-28 23:00:00 soir-elegance', '2026-03-29 06:00:00 movement'],
    ],
    [
      'clocks go back (last Sunday of October): 06:00 starts at 06:00',
      { '06:00': 'movement', '23:00': 'soir-elegance' },
      '2026-10-24 22:30',
      [{ run: 9.5 * HOUR }], // 22:30 CEST → 07:00 CET is 9.5 real hours
      ['2026-10-24 23:00:00 soir-elegance', '2026-10-25 06:00:00 movement'],
    ],
    [
      'the same playlist at 23:00 and at 06:00 the next day starts both days',
      { '06:00': 'movement', '23:00': 'movement' },
      '2026-12-14 22:50',
      [{ run: 8 * HOUR }],
      ['2026-12-14 23:00:00 movement', '2026-12-15 06:00:00 movement'],
    ],
    [
      'midnight keeps the schedule armed: the next day runs without a new launch',
      { '10:00': 'zen-wellness', '11:00': 'movement' },
      '2026-12-14 10:30',
      [{ run: 25 * HOUR }],
      [
        '2026-12-14 10:30:00 zen-wellness',
        '2026-12-14 11:00:00 movement',
        '2026-12-15 10:00:00 zen-wellness',
        '2026-12-15 11:00:00 movement',
      ],
    ],
    [
      'a restart at 10:30 inside the 10:00 slot starts it at once',
      { '10:00': 'zen-wellness' },
      '2026-12-14 10:30',
      [{ run: 1000 }],
      ['2026-12-14 10:30:00 zen-wellness'],
    ],
    [
      'a sleep from 08:30 to 10:30 starts the 10:00 slot within one re-check',
      { '08:00': 'movement', '09:00': 'soir-elegance', '10:00': 'zen-wellness' },
      '2026-12-14 08:30',
      [{ sleepTo: '2026-12-14 10:30' }, { run: RECHECK_MS }],
      ['2026-12-14 08:30:00 movement', '2026-12-14 10:30:30 zen-wellness'],
    ],
    [
      'a sleep ended by the page becoming visible starts the slot at once',
      { '08:00': 'movement', '10:00': 'zen-wellness' },
      '2026-12-14 08:30',
      [{ sleepTo: '2026-12-14 10:30' }, { visible: true }],
      ['2026-12-14 08:30:00 movement', '2026-12-14 10:30:00 zen-wellness'],
    ],
    [
      'a timer that fires early (clock set back 3 s) still starts the slot on the hour',
      { '10:00': 'zen-wellness' },
      '2026-12-14 09:30',
      [{ clockBack: 3000 }, { run: HOUR }],
      ['2026-12-14 10:00:00 zen-wellness'],
    ],
    [
      'consecutive hours, and an empty hour between, do not restart the same playlist',
      { '08:00': 'movement', '09:00': 'movement', '11:00': 'movement', '12:00': 'zen-wellness' },
      '2026-12-14 07:59',
      [{ run: 5 * HOUR }],
      ['2026-12-14 08:00:00 movement', '2026-12-14 12:00:00 zen-wellness'],
    ],
    [
      'from 01:00 to 05:59, and on a missing playlist, playback goes on unchanged',
      { '06:00': 'no-such-playlist', '07:00': 'movement' },
      '2026-12-15 00:30',
      [{ run: 7 * HOUR }],
      ['2026-12-15 07:00:00 movement'],
    ],
    [
      'a day without a set starts nothing',
      { '10:00': 'movement' },
      '2026-12-15 09:30', // a Tuesday; the set holds Monday only
      [{ run: 2 * HOUR }],
      [],
    ],
  ])('%s', (_name, grid, from, steps, expected) => {
    expect([local('2026-03-29 01:00').getTimezoneOffset(), local('2026-03-29 03:00').getTimezoneOffset()]).toEqual([-60, -120]);
    armWith(grid, _name.startsWith('a day without') ? [0] : undefined);
    play(from, steps);
    expect(starts).toEqual(expected);
    expect(scheduleStore.get().engineState).toBe('armed');
  });

  it.each<[string, Record<string, string>, string, number, boolean, string[]]>([
    [
      'an empty hour is silent; the same playlist after it carries on where it paused',
      { '08:00': 'movement', '10:00': 'movement', '11:00': 'zen-wellness' },
      '2026-12-14 07:59',
      5,
      true,
      ['07:59 silence', '08:00 start movement', '09:00 silence', '10:00 resume movement', '11:00 start zen-wellness', '12:00 silence'],
    ],
    [
      'the same playlist after an empty hour starts afresh when a person replaced the list',
      { '08:00': 'movement', '10:00': 'movement' },
      '2026-12-14 08:30',
      2,
      false,
      ['08:30 start movement', '09:00 silence', '10:00 resume movement (gone)', '10:00 start movement'],
    ],
    [
      'consecutive empty hours silence once (a person who plays meanwhile is obeyed)',
      { '09:00': 'movement', '13:00': 'movement' },
      '2026-12-14 09:30',
      4,
      true,
      ['09:30 start movement', '10:00 silence', '13:00 resume movement'],
    ],
    [
      'launched in an empty hour: silent until the first painted one',
      { '11:00': 'zen-wellness' },
      '2026-12-14 10:20',
      1,
      true,
      ['10:20 silence', '11:00 start zen-wellness'],
    ],
    [
      'the night without cells changes nothing; the first empty morning hour is silent',
      { '23:00': 'movement', '07:00': 'movement' },
      '2026-12-14 22:59',
      9,
      true,
      ['22:59 silence', '23:00 start movement', '06:00 silence', '07:00 start movement'],
    ],
  ])('%s', (_name, grid, from, hours, holds, expected) => {
    armWith(grid);
    holdsSlot = holds;
    play(from, [{ run: hours * HOUR }]);
    expect(calls).toEqual(expected);
  });

  it('stopping the schedule lets go of the slot', () => {
    armWith({ '10:00': 'zen-wellness' });
    play('2026-12-14 10:05', []);
    engine.disarm();
    expect(calls).toEqual(['10:05 start zen-wellness', '10:05 release']);
  });

  it('hands the slot to the player: the playlist in catalog order, first track playing', () => {
    const p = userPlaylistActions.create('Mix', [5, 1, 3]);
    armWith({ '10:00': p.id });
    engine = createScheduleEngine();
    play('2026-12-14 10:05', []);
    expect(useControllerStore.getState().slot?.playlistId).toBe(p.id);
    const s = usePlayerStore.getState();
    expect([s.playlist.map((t) => t.id), s.currentTrack?.id, s.currentTrackIndex, s.isPlaying]).toEqual([[1, 3, 5], 1, 0, true]);
  });

  it('stopping forgets the last start; suspending (the app going away) does not', () => {
    armWith({ '10:00': 'zen-wellness', '11:00': 'movement' });
    vi.setSystemTime(local('2026-12-14 10:05'));
    renderHook(() => useScheduleEngine(true, engine)).unmount();
    const { rerender } = renderHook(({ armed }) => useScheduleEngine(armed, engine), { initialProps: { armed: true } });
    expect(starts).toEqual(['2026-12-14 10:05:00 zen-wellness']);
    rerender({ armed: false });
    const again = renderHook(() => useScheduleEngine(true, engine));
    expect(starts).toEqual(['2026-12-14 10:05:00 zen-wellness', '2026-12-14 10:05:00 zen-wellness']);
    again.unmount();
    vi.advanceTimersByTime(HOUR); // nothing left running: 11:00 starts nothing
    expect(starts).toHaveLength(2);
  });
});
