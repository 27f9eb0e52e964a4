import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AudioEventName, AudioEventPayload, NativeAudioCommands } from '@/desktop';
import { ARM_LEAD_S, HIDDEN_REPORT_MS, NativeAudioEngine } from './NativeAudioEngine';
import { NativeDeck } from './NativeDeck';

// The host at the other end of the bridge: records commands, answers loads with
// growing generations, and lets the test send its events.
function rig(opts: { hidden?: boolean } = {}) {
  let gen = 0;
  const calls: [string, ...unknown[]][] = [];
  let send: (name: AudioEventName, p: AudioEventPayload) => void = () => {};
  let answerLoad: ((v: { deck: 0 | 1; gen: number }) => void) | null = null;
  let holdLoads = false;
  const commands = {
    load: vi.fn((deck: 0 | 1, address: string) => {
      calls.push(['load', deck, address]);
      const tag = { deck, gen: ++gen };
      if (!holdLoads) return Promise.resolve(tag);
      return new Promise((resolve) => (answerLoad = () => resolve(tag)));
    }),
    play: vi.fn((deck: 0 | 1) => (calls.push(['play', deck]), Promise.resolve(null))),
    pause: vi.fn((deck: 0 | 1) => (calls.push(['pause', deck]), Promise.resolve(null))),
    seek: vi.fn((deck: 0 | 1, t: number) => (calls.push(['seek', deck, t]), Promise.resolve(null))),
    arm: vi.fn((address: string | null) => (calls.push(['arm', address]), Promise.resolve({ deck: 1, gen: ++gen }))),
    skip: vi.fn(() => (calls.push(['skip']), Promise.resolve(null))),
    cancelFade: vi.fn(() => (calls.push(['cancelFade']), Promise.resolve({ deck: 0, gen, cancelled: true }))),
    setVolume: vi.fn((v: number) => (calls.push(['volume', v]), Promise.resolve(null))),
    setCrossfade: vi.fn((s: number) => (calls.push(['crossfade', s]), Promise.resolve(null))),
  } as unknown as NativeAudioCommands;
  const a = new NativeDeck(0);
  const b = new NativeDeck(1);
  const engine = new NativeAudioEngine(a, b, {
    commands,
    listen: async (handler) => {
      send = handler;
      return () => {};
    },
    isHidden: () => !!opts.hidden,
  });
  return {
    a,
    b,
    engine,
    calls,
    send: (name: AudioEventName, p: AudioEventPayload) => send(name, p),
    currentGen: () => gen,
    /** A generation the host gives out itself (an armed track). */
    hostGen: () => ++gen,
    holdLoads: (on: boolean) => (holdLoads = on),
    answerLoad: () => answerLoad?.({ deck: 0, gen }),
  };
}

/** Track `file` loaded and playing on deck a (100 s), as the player does it. */
async function playingOnA(r: ReturnType<typeof rig>, file = '/audio/one.mp3') {
  await r.engine.assignSource(0, file);
  await vi.runOnlyPendingTimersAsync();
  const started = r.a.play();
  r.send('audio:loaded', { deck: 0, gen: r.a.gen, duration: 100 });
  await started;
}

/** Track one playing on deck a near its end, two handed over and fading in on deck b (host generation `gen`). */
async function fadingToTwo(r: ReturnType<typeof rig>, gen: number) {
  await playingOnA(r);
  r.engine.scheduleCrossfadeToCb(() => '/audio/two.mp3');
  r.engine.startScheduler();
  r.send('audio:position', { deck: 0, gen: r.a.gen, position: 90, duration: 100, playing: true });
  const done = vi.fn();
  r.engine.onCrossfadeComplete(done);
  r.send('audio:crossfade-started', { deck: 1, gen, from: 0, fromGen: r.a.gen, duration: 90, address: '/audio/two.mp3' });
  return { done };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('NativeAudioEngine', () => {
  it('plays a loaded track and follows the host position', async () => {
    const r = rig();
    await playingOnA(r);
    expect(r.calls).toEqual([
      ['load', 0, '/audio/one.mp3'],
      ['play', 0],
    ]);
    const times: number[] = [];
    r.a.addEventListener('timeupdate', () => times.push(r.a.currentTime));
    r.send('audio:position', { deck: 0, gen: r.a.gen, position: 12.5, duration: 100, playing: true });
    expect(times).toEqual([12.5]);
    expect(r.a.duration).toBe(100);
    expect(r.engine.getSnapshot().isPlaying).toBe(true);
    expect(r.a.dataset.file).toBe('/audio/one.mp3');
  });

  it('drops events of a track the deck no longer holds, including those that arrive before the load answer', async () => {
    const r = rig();
    await playingOnA(r, '/audio/one.mp3');
    const oldGen = r.a.gen;
    r.holdLoads(true);
    const assigned = r.engine.assignSource(0, '/audio/two.mp3');
    // While the host has not answered, events wait; the old track's are then dropped.
    r.send('audio:ended', { deck: 0, gen: oldGen });
    r.send('audio:loaded', { deck: 0, gen: r.currentGen(), duration: 80 });
    const seen: string[] = [];
    r.a.addEventListener('ended', () => seen.push('ended'));
    r.a.addEventListener('loadedmetadata', () => seen.push('loaded'));
    r.answerLoad();
    expect(await assigned).toBe(true);
    await vi.runOnlyPendingTimersAsync();
    expect(seen).toEqual(['loaded']);
    expect(r.a.duration).toBe(80);
    r.send('audio:position', { deck: 0, gen: oldGen, position: 99, duration: 100 });
    expect(r.a.currentTime).toBe(0);
  });

  it('hands the next track to the host once the end comes near, and only when it changes', async () => {
    const r = rig();
    await playingOnA(r);
    let next: string | null = '/audio/two.mp3';
    const peek = vi.fn(() => next);
    r.engine.scheduleCrossfadeToCb(peek);
    r.engine.startScheduler();
    const at = (position: number) =>
      r.send('audio:position', { deck: 0, gen: r.a.gen, position, duration: 100, playing: true });
    at(100 - 3 - ARM_LEAD_S - 1);
    expect(peek).not.toHaveBeenCalled();
    at(100 - 3 - ARM_LEAD_S + 1);
    at(90);
    at(91);
    next = '/audio/three.mp3';
    at(92);
    next = null;
    at(93);
    expect(r.calls.filter((c) => c[0] === 'arm')).toEqual([
      ['arm', '/audio/two.mp3'],
      ['arm', '/audio/three.mp3'],
      ['arm', null],
    ]);
    r.engine.stopScheduler();
    next = '/audio/four.mp3';
    at(94);
    expect(r.calls.filter((c) => c[0] === 'arm')).toHaveLength(3);
  });

  it('swaps decks when the host starts the crossfade and tells the controller when it is over', async () => {
    const r = rig();
    const { done } = await fadingToTwo(r, 7);
    const snap = r.engine.getSnapshot();
    expect(snap.activeIdx).toBe('b');
    expect(snap.crossfading).toBe(true);
    expect(snap.currentTrackUrl).toBe('/audio/two.mp3');
    expect(r.b.paused).toBe(false);
    expect(done).not.toHaveBeenCalled();
    r.send('audio:crossfade-completed', { deck: 0, gen: r.a.gen, active: 1, activeGen: 7 });
    expect(done).toHaveBeenCalledTimes(1);
    expect(r.engine.getSnapshot().crossfading).toBe(false);
    expect(r.a.paused).toBe(true);
  });

  it('does not advance again when the user skipped during the fade', async () => {
    const r = rig();
    await playingOnA(r);
    const done = vi.fn();
    r.engine.onCrossfadeComplete(done);
    const armed = r.hostGen();
    r.send('audio:crossfade-started', { deck: 1, gen: armed, from: 0, fromGen: r.a.gen, duration: 90, address: '/audio/two.mp3' });
    await r.engine.assignSource(1, '/audio/three.mp3'); // the skip's new track on the active deck
    r.send('audio:crossfade-completed', { deck: 0, gen: r.a.gen, active: 1, activeGen: armed });
    expect(done).not.toHaveBeenCalled();
  });

  it('does not advance again when the controller settled the hand-over itself (Next during the fade)', async () => {
    const r = rig();
    await playingOnA(r);
    const done = vi.fn();
    r.engine.onCrossfadeComplete(done);
    expect(r.engine.settleHandOver('commit')).toBe(false); // nothing to settle outside a fade
    const armed = r.hostGen();
    r.send('audio:crossfade-started', { deck: 1, gen: armed, from: 0, fromGen: r.a.gen, duration: 90, address: '/audio/two.mp3' });
    expect(r.engine.settleHandOver('commit')).toBe(true);
    r.send('audio:crossfade-completed', { deck: 0, gen: r.a.gen, active: 1, activeGen: armed });
    expect(done).not.toHaveBeenCalled();
    expect(r.engine.getSnapshot().crossfading).toBe(false);
    // The next hand-over is reported again.
    const next = r.hostGen();
    r.send('audio:crossfade-started', { deck: 0, gen: next, from: 1, fromGen: armed, duration: 80, address: '/audio/three.mp3' });
    r.send('audio:crossfade-completed', { deck: 1, gen: armed, active: 0, activeGen: next });
    expect(done).toHaveBeenCalledTimes(1);
  });

  it('goes back to the outgoing track when the controller cancels the hand-over (Previous during the fade)', async () => {
    const r = rig();
    const armed = r.hostGen();
    const { done } = await fadingToTwo(r, armed);
    r.calls.length = 0;
    expect(r.engine.settleHandOver('cancel')).toBe(true);
    expect(r.calls).toEqual([['cancelFade']]);
    const snap = r.engine.getSnapshot();
    expect([snap.activeIdx, snap.crossfading, snap.isPlaying, snap.currentTrackUrl]).toEqual(['a', false, true, '/audio/one.mp3']);
    expect([r.a.paused, r.b.paused]).toEqual([false, true]);
    // Previous then restarts the outgoing track on its own deck.
    r.a.currentTime = 0;
    expect(r.calls).toContainEqual(['seek', 0, 0]);
    // A completion already on its way changes nothing; the next track is armed again.
    r.send('audio:crossfade-completed', { deck: 0, gen: r.a.gen, active: 1, activeGen: armed });
    expect(done).not.toHaveBeenCalled();
    expect(r.engine.getSnapshot().activeIdx).toBe('a');
    r.send('audio:position', { deck: 0, gen: r.a.gen, position: 91, duration: 100, playing: true });
    expect(r.calls).toContainEqual(['arm', '/audio/two.mp3']);
  });

  it('reports a broken current track in French and moves on; a broken next track only warns', async () => {
    const r = rig();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    await r.engine.assignSource(0, '/audio/missing.mp3');
    await vi.runOnlyPendingTimersAsync();
    const ended = vi.fn();
    r.a.addEventListener('ended', ended);
    const started = r.a.play();
    r.send('audio:error', { deck: 0, gen: r.a.gen, message: 'Fichier audio introuvable : /audio/missing.mp3' });
    await expect(started).rejects.toThrow('Fichier audio introuvable : /audio/missing.mp3');
    expect(ended).toHaveBeenCalledTimes(1);

    const idleEnded = vi.fn();
    r.b.addEventListener('ended', idleEnded);
    r.send('audio:error', { deck: 1, gen: 50, message: 'Lecture impossible' });
    expect(idleEnded).not.toHaveBeenCalled();
  });

  it('moves on when asked to play a track that failed while paused', async () => {
    const r = rig();
    await r.engine.assignSource(0, '/audio/gone.mp3');
    r.send('audio:error', { deck: 0, gen: r.a.gen, message: 'Fichier audio introuvable : /audio/gone.mp3' });
    await vi.runOnlyPendingTimersAsync();
    const ended = vi.fn();
    r.a.addEventListener('ended', ended);
    expect(ended).not.toHaveBeenCalled(); // nothing was wanted yet
    await expect(r.a.play()).rejects.toThrow('Fichier audio introuvable : /audio/gone.mp3');
    await vi.runOnlyPendingTimersAsync();
    expect(ended).toHaveBeenCalledTimes(1);
    await expect(r.a.play()).rejects.toThrow(); // once per failed track
    await vi.runOnlyPendingTimersAsync();
    expect(ended).toHaveBeenCalledTimes(1);
  });

  it('tells a hidden page of the position only every few seconds', async () => {
    const r = rig({ hidden: true });
    await playingOnA(r);
    const seen = vi.fn();
    r.a.addEventListener('timeupdate', seen);
    for (let i = 0; i < 40; i++) {
      r.send('audio:position', { deck: 0, gen: r.a.gen, position: i / 4, duration: 100, playing: true });
      vi.advanceTimersByTime(250);
    }
    expect(seen.mock.calls.length).toBe(Math.ceil((40 * 250) / HIDDEN_REPORT_MS));
    expect(r.a.currentTime).toBeCloseTo(39 / 4 + 0.25, 1); // moved on since the last report
  });

  it.each([
    [0, 3],
    [0.2, 0.5],
    [-1, 3],
    [6, 6],
  ])('crossfade setting %s gives %s s to the host', (given, sent) => {
    const r = rig();
    r.engine.setCrossfadeDuration(given);
    expect(r.calls).toContainEqual(['crossfade', sent]);
  });

  it('seeks through the host and a skip dips on the host', async () => {
    const r = rig();
    await playingOnA(r);
    const seeked = vi.fn();
    r.a.addEventListener('seeked', seeked);
    r.engine.seek(42);
    r.engine.applySkipRamp();
    await vi.runOnlyPendingTimersAsync();
    expect(r.calls).toContainEqual(['seek', 0, 42]);
    expect(r.calls).toContainEqual(['skip']);
    expect(seeked).toHaveBeenCalled();
    expect(r.a.currentTime).toBeGreaterThanOrEqual(42);
  });

  it('offers the silence watchdog the clock and its repairs, each reaching the host', async () => {
    const r = rig();
    await playingOnA(r);
    r.send('audio:position', { deck: 0, gen: r.a.gen, position: 42, duration: 100, playing: true });
    expect(r.engine.shouldBePlaying()).toBe(true);
    expect(r.engine.position()).toBeCloseTo(42, 0);
    // The watchdog reads the host's clock itself, not the deck's interpolation between reports.
    vi.advanceTimersByTime(800);
    expect(r.engine.position()).toBe(42);
    expect(r.engine.outputLevel()).toBeNaN();
    r.calls.length = 0;
    await r.engine.resumeOutput();
    expect(r.calls).toEqual([['play', 0]]);
    r.calls.length = 0;
    await expect(r.engine.restartActive()).resolves.toBe('started');
    expect(r.calls[0]).toEqual(['seek', 0, expect.closeTo(42, 0)]);
    expect(r.calls).toContainEqual(['play', 0]);
    r.calls.length = 0;
    const reloaded = r.engine.reloadActive();
    await vi.runOnlyPendingTimersAsync();
    r.send('audio:loaded', { deck: 0, gen: r.a.gen, duration: 100 });
    await expect(reloaded).resolves.toBe('started');
    expect(r.calls.map((c) => c[0])).toEqual(['load', 'seek', 'play']);
    expect(r.calls[1]).toEqual(['seek', 0, expect.closeTo(42, 0)]);
    r.engine.pause();
    expect(r.engine.shouldBePlaying()).toBe(false);
  });

  it('follows the host when its deck was paused behind the player and played again, so the next track is armed', async () => {
    const r = rig();
    await playingOnA(r);
    r.engine.scheduleCrossfadeToCb(() => '/audio/two.mp3');
    r.engine.startScheduler();
    const at = (position: number, playing: boolean) =>
      r.send('audio:position', { deck: 0, gen: r.a.gen, position, duration: 100, playing });
    at(40, false); // paused on the host without the page asking
    expect(r.a.paused).toBe(true);
    expect(r.engine.shouldBePlaying()).toBe(true);
    await r.engine.resumeOutput();
    at(90, true);
    expect(r.a.paused).toBe(false);
    expect(r.calls).toContainEqual(['arm', '/audio/two.mp3']);
    // A report from before a pause the page asked for does not undo it.
    r.engine.pause();
    at(91, true);
    expect(r.a.paused).toBe(true);
  });

  it('waits through a lost sound output: the track neither ends nor fails, and the watchdog stands down until it is back', async () => {
    const r = rig();
    await playingOnA(r);
    const seen: string[] = [];
    for (const type of ['ended', 'error']) r.a.addEventListener(type, () => seen.push(type));
    r.send('audio:position', { deck: 0, gen: r.a.gen, position: 40, duration: 100, playing: true });
    r.send('audio:output-lost', { message: 'Sortie audio indisponible' });
    expect(r.engine.outputMissing()).toBe(true);
    expect(r.engine.shouldBePlaying()).toBe(false); // silence is expected: no repair, no skip
    expect(r.engine.getSnapshot()).toMatchObject({ isPlaying: true, currentTrackUrl: '/audio/one.mp3' });
    vi.advanceTimersByTime(30_000);
    r.send('audio:position', { deck: 0, gen: r.a.gen, position: 40, duration: 100, playing: true });
    r.send('audio:output-restored', { message: 'Son rétabli', sink: 'PulseAudio' });
    expect(r.engine.outputMissing()).toBe(false);
    expect(r.engine.shouldBePlaying()).toBe(true);
    expect(r.a.paused).toBe(false);
    expect(r.a.reportedTime).toBe(40);
    expect(seen).toEqual([]);
  });
});
