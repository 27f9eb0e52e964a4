// Faults injected behind the player's back; each time the music must be back
// within the threshold plus 2 s, and the incident must say what happened.
import { usePlayerStore } from '../store/playerStore';
import { playerRig, type PlayerRig } from '../testing/playerRig';
import { byId } from '../testing/fixtureTracks';
import { silenceIncidentsStore, INCIDENTS_CAP, recordSilenceIncident, type SilenceIncident } from './incidents';
import { act, renderHook } from '@testing-library/react';
import { useSilenceWatchdog, watchTransport } from './useSilenceWatchdog';
import { SilenceWatchdog } from './silenceWatchdog';

const [T1, T2, T3] = [byId(1), byId(2), byId(3)];
const LIST = [T1, T2, T3];
const THRESHOLD_MS = 3000;

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  silenceIncidentsStore.set([]);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** Advances until something is heard again; returns the milliseconds it took (or Infinity). */
async function msUntilHeard(r: PlayerRig, limitMs: number): Promise<number> {
  for (let t = 0; t <= limitMs; t += 50) {
    if (r.heard().length) return t;
    await r.advance(50);
  }
  return Number.POSITIVE_INFINITY;
}

const FAULTS: [string, (r: PlayerRig) => void | Promise<void>, Partial<SilenceIncident>][] = [
  [
    'the source revoked under the deck',
    (r) => r.activeEl().removeAttribute('src'),
    { cause: 'clock-stalled', repair: 'reload', trackId: 1 },
  ],
  ['the context suspended behind the player', (r) => void r.ctx.suspend(), { cause: 'clock-stalled', repair: 'resume' }],
  ['the element paused behind the player', (r) => r.activeEl().pause(), { cause: 'clock-stalled', repair: 'restart' }],
  ['an element that stops advancing', (r) => void (r.activeEl().stalled = true), { cause: 'clock-stalled', repair: 'reload' }],
  [
    'a deck gain left near silence',
    (r) => void r.gA.gain.setValueAtTime(0.0001, r.ctx.currentTime),
    { cause: 'digital-silence', repair: 'restart' },
  ],
  [
    'a start that rejects',
    async (r) => {
      r.a.nextPlay = { reject: 'NotSupportedError' };
      r.transport.playNext('manual');
      await r.advance(100);
      expect(r.reports.errors).toEqual([T2.title]);
    },
    { cause: 'clock-stalled', repair: 'restart', trackId: 2 },
  ],
  [
    'a track whose file is gone',
    async (r) => {
      r.broken.add(T2.file);
      r.transport.playNext('manual');
      await r.advance(100);
    },
    { cause: 'clock-stalled', repair: 'skip', trackId: 2 },
  ],
];

describe('silence watchdog', () => {
  it.each(FAULTS)('repairs %s within the threshold plus 2 s', async (_label, inject, incident) => {
    const r = playerRig();
    const stop = watchTransport(r.transport, THRESHOLD_MS).start();
    await r.play(LIST, 0);
    r.at(5);
    await r.advance(500);
    expect(r.heardFiles()).toEqual([T1.file]);
    await inject(r);
    expect(r.heard()).toEqual([]);
    const back = await msUntilHeard(r, THRESHOLD_MS + 4000);
    expect(back).toBeLessThanOrEqual(THRESHOLD_MS + 2000);
    expect(r.store().playing).toBe(true);
    // The incident is written once the music has been back for a moment.
    await r.advance(600);
    const [recorded] = silenceIncidentsStore.get();
    expect(recorded).toMatchObject(incident);
    expect(recorded.silenceSec).toBeGreaterThanOrEqual(THRESHOLD_MS / 1000);
    expect(recorded.silenceSec).toBeLessThanOrEqual(THRESHOLD_MS / 1000 + 2.5);
    stop();
    r.destroy();
  });

  it('leaves a pause, the end of the list and short gaps alone', async () => {
    const r = playerRig();
    const stop = watchTransport(r.transport, THRESHOLD_MS).start();
    await r.play(LIST, 2);
    // A gap shorter than the threshold is not an incident.
    r.activeEl().stalled = true;
    await r.advance(THRESHOLD_MS - 1000);
    r.activeEl().stalled = false;
    await r.advance(1000);
    // A pause and a list that ran out are silence the user asked for.
    usePlayerStore.getState().setIsPlaying(false);
    await r.advance(THRESHOLD_MS + 3000);
    usePlayerStore.getState().setIsPlaying(true);
    r.transport.playNext('manual');
    await r.advance(THRESHOLD_MS + 3000);
    expect(r.store().playing).toBe(false);
    expect(silenceIncidentsStore.get()).toEqual([]);
    expect(r.a.playCalls + r.b.playCalls).toBeLessThan(4);
    stop();
    r.destroy();
  });
});

describe('silence watchdog in the player', () => {
  it('reads the output only while the player plays, and a pause ends an open incident', async () => {
    const sample = vi.spyOn(SilenceWatchdog.prototype, 'sample');
    const r = playerRig();
    const hook = renderHook(() => useSilenceWatchdog(r.transport));
    // Paused all night in the tray: nothing wakes the page.
    await r.advance(5000);
    expect(sample).not.toHaveBeenCalled();
    await act(() => r.play(LIST, 0));
    r.at(5);
    await r.advance(1000);
    expect(sample).toHaveBeenCalled();
    // A silence long enough to be repaired, then a pause before the music is back.
    r.activeEl().stalled = true;
    await r.advance(THRESHOLD_MS + 200);
    act(() => usePlayerStore.getState().setIsPlaying(false));
    const [ended] = silenceIncidentsStore.get();
    expect(ended).toMatchObject({ trackId: T1.id, cause: 'clock-stalled', repair: 'none' });
    sample.mockClear();
    await r.advance(5000);
    expect(sample).not.toHaveBeenCalled();
    hook.unmount();
    r.destroy();
  });

  it('reads once a second while the page is hidden, four times a second while it shows', async () => {
    const sample = vi.spyOn(SilenceWatchdog.prototype, 'sample');
    const visibility = vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    const r = playerRig();
    const stop = watchTransport(r.transport, THRESHOLD_MS).start();
    await r.advance(5000);
    expect(sample).toHaveBeenCalledTimes(5);
    visibility.mockReturnValue('visible');
    sample.mockClear();
    await r.advance(5000);
    // From the reading already due on: one more after a second, then every 250 ms.
    expect(sample).toHaveBeenCalledTimes(17);
    stop();
    r.destroy();
  });
});

describe('silence incidents list', () => {
  it('keeps the newest first, capped, and ignores malformed stored entries', () => {
    for (let i = 0; i < INCIDENTS_CAP + 5; i++) {
      recordSilenceIncident({ at: i, trackId: 1, trackTitle: 'x', cause: 'clock-stalled', repair: 'resume', silenceSec: 3 });
    }
    const list = silenceIncidentsStore.get();
    expect(list).toHaveLength(INCIDENTS_CAP);
    expect(list[0].at).toBe(INCIDENTS_CAP + 4);
    localStorage.setItem(silenceIncidentsStore.key, JSON.stringify([{ at: 'x' }, list[0]]));
    silenceIncidentsStore.reload();
    expect(silenceIncidentsStore.get()).toEqual([list[0]]);
  });
});

describe('silence watchdog escalation', () => {
  it('a repair that only seems to work moves on to the next step when the silence comes back', async () => {
    // A deck whose clock runs for a moment after each repair, then stands again.
    let pos = 10;
    let runsUntil = 0;
    const repairs: string[] = [];
    const repaired = (name: string) => async () => {
      repairs.push(name);
      runsUntil = Date.now() + 600;
      return 'started' as const;
    };
    const engine = {
      shouldBePlaying: () => true,
      position: () => (Date.now() < runsUntil ? (pos += 0.25) : pos),
      outputLevel: () => Number.NaN,
      resumeOutput: async () => void (await repaired('resume')()),
      restartActive: repaired('restart'),
      reloadActive: repaired('reload'),
    };
    const dog = new SilenceWatchdog(
      {
        engine: () => engine,
        wantsSound: () => true,
        levelMeaningful: () => false,
        currentTrack: () => ({ id: 1, title: 'x' }),
        skip: () => repairs.push('skip'),
      },
      { thresholdMs: THRESHOLD_MS, onIncident: () => {} },
    );
    const stop = dog.start();
    await vi.advanceTimersByTimeAsync(4 * (THRESHOLD_MS + 2000));
    stop();
    expect(repairs.slice(0, 4)).toEqual(['resume', 'restart', 'reload', 'skip']);
  });
});
