import { AudioEngine, equalPowerCurves, SILENCE } from './AudioEngine';
import { FakeAudio, FakeAudioContext, FakeGain } from '../testing/fakeAudio';

const BLOCK = 1024 / 48000; // the audio clock's render block (~21.3 ms)

interface Rig {
  ctx: FakeAudioContext;
  a: FakeAudio;
  b: FakeAudio;
  gA: FakeGain;
  gB: FakeGain;
  engine: AudioEngine;
  /** Moves wall and audio clocks together, the audio clock in whole blocks. */
  advance: (ms: number) => Promise<void>;
}

function rig(withGraph = true): Rig {
  const ctx = new FakeAudioContext();
  const a = new FakeAudio();
  const b = new FakeAudio();
  const gA = new FakeGain(ctx, 1);
  const gB = new FakeGain(ctx, 0);
  const engine = withGraph
    ? new AudioEngine(a as never, b as never, ctx as never, gA as never, gB as never, { userAgent: 'X11' })
    : new AudioEngine(a as never, b as never, null, null, null, { userAgent: 'X11' });
  let wall = 0;
  const advance = async (ms: number) => {
    for (let i = 0; i < ms; i++) {
      wall += 1;
      ctx.currentTime = Math.floor(wall / 1000 / BLOCK) * BLOCK;
      await vi.advanceTimersByTimeAsync(1);
    }
  };
  return { ctx, a, b, gA, gB, engine, advance };
}

/** Deck `a` playing a 100 s track at position p. */
function playing(r: Rig, p: number, file = '/audio/one.mp3') {
  r.a.dataset.file = file;
  r.a.duration = 100;
  r.a.currentTime = p;
  r.a.paused = false;
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('equal-power curves', () => {
  it('have 1024 points whose squares sum to one', () => {
    const { fadeOut, fadeIn } = equalPowerCurves();
    expect(fadeOut).toHaveLength(1024);
    expect(fadeOut[0]).toBe(1);
    expect(fadeIn[0]).toBe(0);
    expect(fadeIn[1023]).toBeCloseTo(1, 7);
    for (let i = 0; i < 1024; i += 97) expect(fadeOut[i] ** 2 + fadeIn[i] ** 2).toBeCloseTo(1, 6);
  });
});

describe('AudioEngine', () => {
  it.each([
    [0, 3],
    [0.2, 0.5],
    [-1, 3],
    [Number.NaN, 3],
    [Number.POSITIVE_INFINITY, 3],
    ['4' as unknown as number, 3],
    [5, 5],
  ])('crossfade setting %s gives %s s', (value, expected) => {
    const { engine } = rig();
    engine.setCrossfadeDuration(value);
    expect(engine.crossfadeDuration).toBe(expected);
  });

  it('asks for the next address only inside the window, and not while paused', async () => {
    const r = rig();
    const next = vi.fn(() => null);
    r.engine.scheduleCrossfadeToCb(next);
    r.engine.startScheduler();
    playing(r, 96.8); // remaining 3.2 > 3 + 0.1
    await r.advance(30);
    expect(next).not.toHaveBeenCalled();
    r.a.currentTime = 96.95; // remaining 3.05
    await r.advance(30);
    expect(next).toHaveBeenCalled();
    // No address: nothing happens, and the question is asked again on the next tick.
    const calls = next.mock.calls.length;
    await r.advance(50);
    expect(next.mock.calls.length).toBeGreaterThan(calls);
    expect(r.b.playCalls).toBe(0);
    next.mockClear();
    r.a.paused = true;
    await r.advance(50);
    expect(next).not.toHaveBeenCalled();
    // A short track fades as soon as its length is known and it plays.
    r.a.duration = 2;
    r.a.currentTime = 0;
    r.a.paused = false;
    await r.advance(30);
    expect(next).toHaveBeenCalled();
    r.engine.destroy();
  });

  it('crossfades: swap at the fade start, cleanup after D + 15 ms, then the other way', async () => {
    const r = rig();
    const complete = vi.fn();
    r.engine.onCrossfadeComplete(complete);
    r.engine.setCrossfadeDuration(2);
    let nextUrl = '/audio/two.mp3';
    r.engine.scheduleCrossfadeToCb(() => nextUrl);
    r.engine.startScheduler();
    playing(r, 97.95);
    await r.advance(26);
    expect(r.b.srcHistory).toEqual(['/audio/two.mp3']);
    expect(r.b.paused).toBe(false);
    const snap = r.engine.getSnapshot();
    expect(snap.activeIndex).toBe(1);
    expect(snap.crossfading).toBe(true);
    expect(snap.currentTrackUrl).toBe('/audio/two.mp3');
    const outCurve = r.gA.gain.lastEvent();
    const inCurve = r.gB.gain.lastEvent();
    expect(outCurve).toMatchObject({ kind: 'curve', duration: 2 });
    expect(inCurve).toMatchObject({ kind: 'curve', duration: 2 });
    // Mid-fade both decks sound, at equal power.
    const mid = outCurve!.time + 1;
    expect(r.gA.gain.valueAt(mid) ** 2 + r.gB.gain.valueAt(mid) ** 2).toBeCloseTo(1, 4);
    // No second fade while one runs, even inside the incoming track's own window.
    r.b.duration = 2.5;
    r.b.currentTime = 0;
    await r.advance(1500);
    expect(r.a.paused).toBe(false);
    expect(complete).not.toHaveBeenCalled();
    await r.advance(600); // past 2000 + 15 ms
    expect(r.a.paused).toBe(true);
    expect(r.gA.gain.valueAt(r.ctx.currentTime + 1)).toBe(0);
    expect(r.gB.gain.valueAt(r.ctx.currentTime + 1)).toBeCloseTo(1, 6);
    expect(complete).toHaveBeenCalledTimes(1);
    expect(r.engine.getSnapshot().crossfading).toBe(false);
    // The short incoming track is now inside its window: the next fade runs b → a.
    nextUrl = '/audio/three.mp3';
    r.b.duration = 100;
    r.b.currentTime = 98;
    await r.advance(30);
    expect(r.engine.getSnapshot().activeIndex).toBe(0);
    expect(r.a.srcHistory.at(-1)).toBe('/audio/three.mp3');
    r.engine.destroy();
  });

  it('a late start fades over what is left of the outgoing track', async () => {
    const r = rig();
    r.engine.setCrossfadeDuration(3);
    r.engine.scheduleCrossfadeToCb(() => '/audio/two.mp3');
    r.engine.startScheduler();
    playing(r, 96.95);
    r.b.nextPlay = 'pending';
    await r.advance(26);
    r.a.currentTime = 98; // the incoming deck took a second to start
    r.b.pendingPlay!.resolve();
    await r.advance(2);
    expect(r.gA.gain.lastEvent()).toMatchObject({ kind: 'curve', duration: 2 });
    r.engine.destroy();
  });

  it.each([
    // A real failure is reported once and not retried while the same track plays out.
    ['NotAllowedError', 1, 1, 0],
    // A start replaced by a newer load is silent and tried again on the next tick.
    ['AbortError', 0, 2, 1],
  ])('a failed incoming start (%s) keeps the roles', async (name, warnings, starts, activeAfter) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const r = rig();
    const failures = vi.fn();
    r.engine.onStartFailed(failures);
    r.engine.scheduleCrossfadeToCb(() => '/audio/two.mp3');
    r.engine.startScheduler();
    playing(r, 97.5);
    r.b.nextPlay = { reject: name };
    await r.advance(26);
    expect(r.engine.getSnapshot()).toMatchObject({ activeIndex: 0, crossfading: false, state: 'playing' });
    expect(warn.mock.calls.filter((c) => c[0] === '[AudioEngine] crossfade play() failed:')).toHaveLength(warnings);
    expect(failures).toHaveBeenCalledTimes(warnings);
    await r.advance(300);
    expect(r.b.playCalls).toBe(starts);
    expect(r.engine.getSnapshot().activeIndex).toBe(activeAfter);
    r.engine.destroy();
  });

  it('an outgoing track that ends while the incoming one starts hands over at once', async () => {
    const r = rig();
    const complete = vi.fn();
    r.engine.onCrossfadeComplete(complete);
    r.engine.scheduleCrossfadeToCb(() => '/audio/two.mp3');
    r.engine.startScheduler();
    playing(r, 97.5);
    r.b.nextPlay = 'pending';
    await r.advance(26);
    Object.assign(r.a, { paused: true, ended: true, currentTime: 100 });
    r.b.pendingPlay!.resolve();
    await r.advance(2);
    expect(r.engine.getSnapshot()).toMatchObject({ activeIndex: 1, crossfading: false });
    expect(complete).toHaveBeenCalledTimes(1);
    expect(r.gB.gain.valueAt(r.ctx.currentTime)).toBe(1);
    r.engine.destroy();
  });

  it('pausing while the incoming deck starts cancels the fade', async () => {
    const r = rig();
    r.engine.scheduleCrossfadeToCb(() => '/audio/two.mp3');
    r.engine.startScheduler();
    playing(r, 97.5);
    r.b.nextPlay = 'pending';
    await r.advance(26);
    r.a.pause();
    r.b.pendingPlay!.resolve();
    await r.advance(5);
    expect(r.engine.getSnapshot()).toMatchObject({ activeIndex: 0, crossfading: false });
    expect(r.b.paused).toBe(true);
    r.engine.destroy();
  });

  it('without a graph switches hard and reports the hand-over at once', async () => {
    const r = rig(false);
    const complete = vi.fn();
    r.engine.onCrossfadeComplete(complete);
    r.engine.scheduleCrossfadeToCb(() => '/audio/two.mp3');
    r.engine.startScheduler();
    playing(r, 97.5);
    await r.advance(26);
    expect(r.a.paused).toBe(true);
    expect(r.b.paused).toBe(false);
    expect(r.engine.getSnapshot()).toMatchObject({ activeIndex: 1, crossfading: false, isPlaying: true });
    expect(complete).toHaveBeenCalledTimes(1);
    // loadAndPlay switches hard too, but without the hand-over notice.
    r.engine.loadAndPlay('/audio/three.mp3');
    await r.advance(1);
    expect(r.a.srcHistory.at(-1)).toBe('/audio/three.mp3');
    expect(complete).toHaveBeenCalledTimes(1);
    r.engine.destroy();
  });

  it('seeks only once the dip has been rendered on the audio clock, then ramps back up', async () => {
    const r = rig();
    playing(r, 10);
    // Start just after a block boundary: a wall-clock 15 ms wait would still be inside the block.
    r.ctx.currentTime = 0;
    r.engine.seek(42);
    const dip = r.gA.gain.lastEvent();
    expect(dip).toMatchObject({ kind: 'target', target: SILENCE });
    await r.advance(16);
    expect(r.ctx.currentTime).toBe(0);
    expect(r.a.currentTime).toBe(10); // the audio clock has not moved yet
    await r.advance(30);
    expect(r.ctx.currentTime).toBeGreaterThanOrEqual(0.015 + 128 / 48000);
    expect(r.a.currentTime).toBe(42);
    expect(r.gA.gain.valueAt(r.ctx.currentTime)).toBeLessThan(0.02);
    r.a.dispatch('seeked');
    expect(r.gA.gain.lastEvent()).toMatchObject({ kind: 'target', target: 1 });
    r.engine.destroy();
  });

  it('a paused deck seeks at once', () => {
    const r = rig();
    playing(r, 10);
    r.a.paused = true;
    r.engine.seek(5);
    expect(r.a.currentTime).toBe(5);
  });

  it('a skip dips the active deck; the next track replaces it only after the dip is heard, at full level', async () => {
    const r = rig();
    playing(r, 50);
    r.ctx.currentTime = 0;
    r.engine.applySkipRamp();
    expect(r.gA.gain.lastEvent()).toMatchObject({ kind: 'target', target: SILENCE, tc: 0.005 });
    const assigned = r.engine.assignSource(0, '/audio/two.mp3');
    await r.advance(15);
    expect(r.a.srcHistory).toEqual([]);
    await r.advance(40);
    expect(await assigned).toBe(true);
    expect(r.a.srcHistory).toEqual(['/audio/two.mp3']);
    expect(r.gA.gain.valueAt(r.ctx.currentTime)).toBe(1);
  });

  it('a newer track request supersedes a pending one', async () => {
    const r = rig();
    playing(r, 50);
    const first = r.engine.assignSource(0, '/audio/two.mp3');
    const second = r.engine.assignSource(0, '/audio/three.mp3');
    await r.advance(60);
    expect(await first).toBe(false);
    expect(await second).toBe(true);
    expect(r.a.srcHistory).toEqual(['/audio/three.mp3']);
  });

  it('skipNow switches decks without a hand-over notice and keeps watching', async () => {
    const r = rig();
    const complete = vi.fn();
    r.engine.onCrossfadeComplete(complete);
    playing(r, 20);
    r.engine.skipNow('/audio/two.mp3');
    expect(r.engine.getSnapshot()).toMatchObject({ activeIndex: 1, isPlaying: true });
    await r.advance(60);
    expect(r.a.paused).toBe(true);
    expect(r.b.paused).toBe(false);
    expect(r.gA.gain.valueAt(r.ctx.currentTime)).toBe(0);
    expect(r.gB.gain.valueAt(r.ctx.currentTime)).toBe(1);
    expect(complete).not.toHaveBeenCalled();
    const next = vi.fn(() => null);
    r.engine.scheduleCrossfadeToCb(next);
    r.b.duration = 3;
    await r.advance(30);
    expect(next).toHaveBeenCalled();
    r.engine.destroy();
  });

  it('keeps notifying the other subscribers when one throws, and clamps the volume', () => {
    const r = rig();
    const good = vi.fn();
    r.engine.subscribe(() => {
      throw new Error('boom');
    });
    r.engine.subscribe(good);
    r.engine.setVolume(1.7);
    expect(r.a.volume).toBe(1);
    r.engine.setVolume(-2);
    expect(r.b.volume).toBe(0);
    r.engine.pause();
    expect(good).toHaveBeenCalledTimes(1);
    expect(r.engine.getSnapshot().isPlaying).toBe(false);
  });
});
