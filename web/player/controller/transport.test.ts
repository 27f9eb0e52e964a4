// Every transport operation in every engine state: what the listener hears
// afterwards (which track, at what level) and what the store says.
import type { Track } from '@/catalog';
import { usePlayerStore } from '../store/playerStore';
import { useControllerStore } from './controllerStore';
import { playerRig, fakeTimersForRig, type PlayerRig } from '../testing/playerRig';
import { byId } from '../testing/fixtureTracks';

const [T1, T2, T3] = [byId(1), byId(2), byId(3)];
const LIST: Track[] = [T1, T2, T3];
/** Tracks last 20 s and fade over 2 s: the window opens 2.1 s before the end. */
const NEAR_END = 17.95;

fakeTimersForRig();

type StateName = 'idle' | 'playing' | 'starting' | 'fading' | 'failedStart' | 'failedFetch' | 'endOfList';

const STATES: Record<StateName, (r: PlayerRig) => Promise<void>> = {
  // Track 1 loaded and paused after a first play (the gate is open).
  idle: async (r) => {
    await r.play(LIST, 0);
    usePlayerStore.getState().setIsPlaying(false);
    await r.advance(50);
  },
  playing: async (r) => {
    await r.play(LIST, 0);
    r.at(5);
  },
  // The incoming deck was asked to start and has not answered yet.
  starting: async (r) => {
    await r.play(LIST, 0);
    r.b.nextPlay = 'pending';
    r.at(NEAR_END);
    await r.advance(30);
    expect(r.engine.getSnapshot().state).toBe('starting');
  },
  // One second into the fade from track 1 to track 2; the store still names track 1.
  fading: async (r) => {
    await r.play(LIST, 0);
    r.at(NEAR_END);
    await r.advance(1000);
    expect(r.engine.getSnapshot().state).toBe('fading');
    expect(r.store().track).toBe(1);
  },
  // The incoming start was refused; track 1 plays on toward its end.
  failedStart: async (r) => {
    await r.play(LIST, 0);
    r.b.nextPlay = { reject: 'NotAllowedError' };
    r.at(NEAR_END);
    await r.advance(100);
    expect(r.engine.getSnapshot().state).toBe('playing');
    expect(r.reports.errors).toEqual([T2.title]);
  },
  // Next to track 2, whose file cannot be fetched: the store names it, nothing sounds.
  failedFetch: async (r) => {
    r.broken.add(T2.file);
    await r.play(LIST, 0);
    r.at(5);
    r.transport.playNext('manual');
    await r.advance(100);
    expect(r.reports.errors).toEqual([T2.title]);
    expect(r.heard()).toEqual([]);
  },
  endOfList: async (r) => {
    await r.play(LIST, 2);
    r.at(5);
  },
};

type Op =
  | 'play'
  | 'pause'
  | 'next'
  | 'previous'
  | 'seek'
  | 'pick'
  | 'queueThenNext'
  | 'mode'
  | 'repeat'
  | 'volume'
  | 'crossfade';

const OPS: Record<Op, (r: PlayerRig) => void> = {
  play: () => usePlayerStore.getState().setIsPlaying(true),
  pause: () => usePlayerStore.getState().setIsPlaying(false),
  next: (r) => r.transport.playNext('manual'),
  previous: (r) => r.transport.playPrev(),
  seek: (r) => r.transport.seekTo(10),
  pick: () => usePlayerStore.getState().playTrack(T3, LIST, 2),
  queueThenNext: (r) => {
    const current = usePlayerStore.getState().currentTrack!;
    useControllerStore.setState({ queue: [current] });
    r.transport.playNext('manual');
  },
  mode: (r) => r.transport.cycleMode(),
  repeat: (r) => r.transport.cycleRepeat(),
  volume: (r) => r.engine.setVolume(0.3),
  crossfade: (r) => r.engine.setCrossfadeDuration(4),
};

/**
 * What each operation leads to in each state, 2.5 s later, one cell a state:
 * "heard:track" then ▶ or ■. "heard" is the catalog track that sounds ("-": silence),
 * "track" the one the store names, ▶ / ■ whether the store says it plays.
 */
const COLUMNS: StateName[] = ['idle', 'playing', 'starting', 'fading', 'failedStart', 'failedFetch', 'endOfList'];
const TABLE: Record<Op, string[]> = {
  //              idle    playing starting fading failedStart failedFetch endOfList
  play:          ['1:1▶', '1:1▶', '2:2▶', '2:2▶', '2:2▶', '-:2▶', '3:3▶'],
  pause:         ['-:1■', '-:1■', '-:1■', '-:2■', '-:1■', '-:2■', '-:3■'],
  next:          ['-:2■', '2:2▶', '2:2▶', '2:2▶', '2:2▶', '3:3▶', '-:3■'],
  previous:      ['-:1■', '1:1▶', '1:1▶', '1:1▶', '1:1▶', '1:1▶', '3:3▶'],
  seek:          ['-:1■', '1:1▶', '1:1▶', '2:2▶', '1:1▶', '-:2▶', '3:3▶'],
  pick:          ['3:3▶', '3:3▶', '3:3▶', '3:3▶', '3:3▶', '3:3▶', '3:3▶'],
  queueThenNext: ['-:1■', '1:1▶', '1:1▶', '1:1▶', '1:1▶', '-:2▶', '3:3▶'],
  // failedStart: shuffle's draw (0.5) at the end of track 1 is track 3.
  mode:          ['-:1■', '1:1▶', '2:2▶', '2:2▶', '3:3▶', '-:2▶', '3:3▶'],
  repeat:        ['-:1■', '1:1▶', '2:2▶', '2:2▶', '2:2▶', '-:2▶', '3:3▶'],
  volume:        ['-:1■', '1:1▶', '2:2▶', '2:2▶', '2:2▶', '-:2▶', '3:3▶'],
  crossfade:     ['-:1■', '1:1▶', '2:2▶', '2:2▶', '2:2▶', '-:2▶', '3:3▶'],
};

function cell(text: string): [heard: Track | null, track: Track, playing: boolean] {
  const match = /^([-\d]):(\d)([▶■])$/.exec(text);
  if (!match) throw new Error(`bad cell ${text}`);
  return [match[1] === '-' ? null : byId(Number(match[1])), byId(Number(match[2])), match[3] === '▶'];
}

const ROWS = COLUMNS.flatMap((state, column) =>
  (Object.keys(TABLE) as Op[]).map((op) => [state, op, cell(TABLE[op][column])] as const),
);

describe('transport: every operation in every state', () => {
  it.each(ROWS)('%s, %s', async (state, op, [heard, track, playing]) => {
    const r = playerRig();
    await STATES[state](r);
    OPS[op](r);
    // A start still pending answers now, as a real element eventually does.
    r.b.pendingPlay?.resolve();
    r.a.pendingPlay?.resolve();
    await r.advance(2500);
    expect(r.heardFiles()).toEqual(heard ? [heard.file] : []);
    for (const h of r.heard()) expect(h.gain).toBeGreaterThan(0.99);
    expect(r.store()).toMatchObject({ track: track.id, playing });
    // Whatever sounds is the track the store names.
    if (heard) expect(heard.id).toBe(r.store().track);
    r.destroy();
  });
});

describe('transport: paths that used to go silent', () => {
  // Next that loads nothing new must not leave the deck dipped: the next Play is heard at full level.
  it.each<[string, Track[], number, Partial<ReturnType<typeof useControllerStore.getState>>, boolean]>([
    ['last track, repeat off', LIST, 2, {}, false],
    ['shuffle with one entry', [T1], 0, { mode: 'shuffle' }, false],
    ['repeat all on a one-entry list', [T1], 0, { repeat: 'all' }, true],
  ])('Next on %s, then Play, is heard at full level', async (_label, list, index, modes, keepsPlaying) => {
    const r = playerRig();
    await r.play(list, index);
    useControllerStore.setState(modes);
    r.at(5);
    r.transport.playNext('manual');
    await r.advance(500);
    expect(r.store().playing).toBe(keepsPlaying);
    usePlayerStore.getState().setIsPlaying(true);
    await r.advance(500);
    expect(r.heard()).toEqual([{ file: list[index].file, gain: expect.closeTo(1, 3) }]);
    expect(r.activeEl().currentTime).toBeLessThan(keepsPlaying ? 1.1 : 6);
    r.destroy();
  });

  it('Next during a fade reaches the incoming track once: no second advance when the fade ends', async () => {
    const r = playerRig();
    await STATES.fading(r);
    r.transport.playNext('manual');
    await r.advance(5000);
    expect(r.store().track).toBe(2);
    expect(r.heardFiles()).toEqual([T2.file]);
    expect(r.reports.events).toEqual(['manual_next:1']);
    r.destroy();
  });

  it('Previous during a fade restarts the outgoing track and stays there', async () => {
    const r = playerRig();
    await STATES.fading(r);
    r.transport.playPrev();
    await r.advance(5000);
    expect(r.store().track).toBe(1);
    expect(r.heardFiles()).toEqual([T1.file]);
    expect(r.activeEl().currentTime).toBeLessThan(6);
    r.destroy();
  });

  it('an end during a start that then fails reports the error and moves on, without retrying', async () => {
    const r = playerRig();
    await STATES.starting(r);
    r.at(19.99);
    await r.advance(50);
    expect(r.a.ended).toBe(true);
    r.b.pendingPlay!.reject(new DOMException('decode', 'NotSupportedError'));
    await r.advance(1000);
    expect(r.reports.errors).toEqual([T2.title]);
    expect(r.store()).toMatchObject({ track: 2, playing: true });
    expect(r.heardFiles()).toEqual([T2.file]);
    expect(r.b.playCalls).toBe(1);
    r.destroy();
  });

  it('a hard switch whose fetch fails reports it, claims no track and keeps the outgoing one', async () => {
    const r = playerRig({ graph: false });
    r.broken.add(T2.file);
    await r.play(LIST, 0);
    r.at(NEAR_END);
    await r.advance(200);
    expect(r.reports.errors).toEqual([T2.title]);
    expect(r.b.dataset.file ?? '').toBe('');
    expect(r.engine.getSnapshot()).toMatchObject({ state: 'playing', activeIndex: 0 });
    expect(r.heardFiles()).toEqual([T1.file]);
    expect(r.reports.events).toEqual([]);
    r.destroy();
  });

  it.each([
    [
      'skipNow during a fade',
      true,
      async (r: PlayerRig) => {
        await STATES.fading(r);
        r.engine.skipNow(T3.file);
      },
    ],
    [
      'a hard switch replaced by skipNow while it fetches',
      false,
      async (r: PlayerRig) => {
        await r.play(LIST, 0);
        r.engine.loadAndPlay(T2.file);
        r.engine.skipNow(T3.file);
      },
    ],
  ])('%s leaves no hand-over behind', async (_label, graph, op) => {
    const r = playerRig({ graph });
    const complete = vi.fn();
    r.engine.onCrossfadeComplete(complete);
    await op(r);
    await r.advance(3000);
    expect(r.engine.getSnapshot()).toMatchObject({ crossfading: false, state: 'playing' });
    expect(complete).not.toHaveBeenCalled();
    r.destroy();
  });
});
