// The whole player without React: the transport over the Web Audio engine, two
// fake decks that really advance (and end) while they play, a fake context whose
// clock moves in render blocks, a master analyser, and a source layer where a
// file can be made unreachable. What the listener hears can be read at any time.
import type { Track } from '@/catalog';
import { AudioEngine } from '../audio/AudioEngine';
import { deckFile, deckHolds, type DeckSourceLayer } from '../audio/deckMedia';
import { PlayerTransport, type DeckEngine } from '../controller/transport';
import type { SmartContext } from '../controller/rules';
import type { PlaybackReporter } from '../controller/playbackTelemetry';
import { useControllerStore } from '../controller/controllerStore';
import { PLAYER_DEFAULTS, usePlayerStore } from '../store/playerStore';
import { FakeAnalyser, FakeAudio, FakeAudioContext, FakeGain } from './fakeAudio';
import { byId } from './fixtureTracks';

const BLOCK = 1024 / 48000;
/** How long a fake element takes to report its metadata after a new source. */
const METADATA_MS = 20;

export interface Heard {
  file: string;
  gain: number;
}

export function playerRig(
  opts: { trackLength?: number; crossfade?: number; graph?: boolean; smart?: Partial<SmartContext<Track>> } = {},
) {
  const length = opts.trackLength ?? 20;
  localStorage.clear();
  usePlayerStore.setState({ ...PLAYER_DEFAULTS });
  useControllerStore.setState({ queue: [], mode: 'sequential', repeat: 'off', serverPick: null, slot: null, ops: null });

  const ctx = new FakeAudioContext();
  const a = new FakeAudio();
  const b = new FakeAudio();
  const gA = new FakeGain(ctx, 1);
  const gB = new FakeGain(ctx, 0);
  const decks = [
    { el: a, gain: gA },
    { el: b, gain: gB },
  ];
  const analyser = new FakeAnalyser(ctx, () => decks);
  /** Files whose fetch fails. */
  const broken = new Set<string>();
  const sources: DeckSourceLayer = {
    async assign(el, file) {
      await Promise.resolve();
      if (broken.has(file)) {
        el.dataset.file = '';
        el.removeAttribute('src');
        throw new Error(`HTTP 404 pour ${file}`);
      }
      el.dataset.file = file;
      if (file) el.src = file;
      else el.removeAttribute('src');
      return true;
    },
    holds: deckHolds,
    file: deckFile,
  };
  const graph = opts.graph !== false;
  const engine = new AudioEngine(
    a as never,
    b as never,
    graph ? (ctx as never) : null,
    graph ? (gA as never) : null,
    graph ? (gB as never) : null,
    { userAgent: 'X11', sources, analyser: analyser as never },
  );
  engine.setCrossfadeDuration(opts.crossfade ?? 2);

  const reports = {
    played: [] as number[],
    events: [] as string[],
    errors: [] as string[],
    captured: [] as string[],
    stopped: [] as number[],
    notices: [] as string[],
  };
  const reporter: PlaybackReporter = {
    played: (t) => reports.played.push(t.id),
    skipped: () => {},
    event: (t, _p, kind) => reports.events.push(`${kind}:${t.id}`),
    audioError: (_e, t) => reports.errors.push(t ? t.title : ''),
    stoppedAfterFailures: (n) => reports.stopped.push(n),
  };
  const transport = new PlayerTransport({
    reporter,
    smartContext: () => ({
      history: [],
      catalog: [byId(1), byId(2), byId(3)],
      businessType: 'restaurant',
      timeOfDay: 'lunch',
      random: () => 0.5,
      ...opts.smart,
    }),
    capture: (event) => reports.captured.push(event),
    notify: (text) => reports.notices.push(text),
  });
  const detach = transport.attach();
  transport.setDecks(a as never, b as never, false);
  transport.setEngine(engine as unknown as DeckEngine);
  for (const el of [a, b]) el.addEventListener('ended', () => transport.handleEnded(el as never));

  // Metadata and playback of each element, driven by the rig's clock.
  const metaDue = new Map<FakeAudio, number>();
  let wall = 0;
  const step = (ms: number) => {
    for (const el of [a, b]) {
      const src = el.getAttribute('src');
      if (src && !Number.isFinite(el.duration) && !metaDue.has(el)) metaDue.set(el, wall + METADATA_MS);
      const due = metaDue.get(el);
      if (due !== undefined && wall >= due) {
        metaDue.delete(el);
        if (el.getAttribute('src')) {
          el.duration = length;
          el.dispatch('loadedmetadata');
        }
      }
      if (!el.paused && !el.stalled && src && ctx.state === 'running' && Number.isFinite(el.duration)) {
        el.currentTime = Math.min(el.duration, el.currentTime + ms / 1000);
        if (el.currentTime >= el.duration) {
          el.paused = true;
          el.ended = true;
          el.dispatch('ended');
        }
      }
    }
  };

  const rig = {
    ctx,
    a,
    b,
    gA,
    gB,
    engine,
    transport,
    reports,
    broken,
    analyser,
    /** Moves wall, audio and deck clocks together. */
    async advance(ms: number, stepMs = 5) {
      for (let done = 0; done < ms; done += stepMs) {
        wall += stepMs;
        if (ctx.state === 'running') ctx.currentTime = Math.floor(wall / 1000 / BLOCK) * BLOCK;
        step(stepMs);
        await vi.advanceTimersByTimeAsync(stepMs);
      }
    },
    /** The decks the listener hears (playing, gain above −6 dB), as files. */
    heard(): Heard[] {
      if (ctx.state !== 'running') return [];
      return decks
        .filter(({ el }) => !el.paused && !el.stalled && el.getAttribute('src'))
        .map(({ el, gain }) => ({ file: deckFile(el as never), gain: graph ? gain.gain.valueAt(ctx.currentTime) : 1 }))
        .filter((h) => h.gain >= 0.5);
    },
    heardFiles(): string[] {
      return rig.heard().map((h) => h.file);
    },
    store() {
      const s = usePlayerStore.getState();
      return { track: s.currentTrack?.id ?? null, playing: s.isPlaying, index: s.currentTrackIndex };
    },
    activeEl(): FakeAudio {
      return transport.activeEl() as unknown as FakeAudio;
    },
    /** Starts a list at an index and lets it sound. */
    async play(list: Track[], index = 0) {
      usePlayerStore.getState().playTrack(list[index], list, index);
      await rig.advance(100);
    },
    /** Moves the active deck to t seconds (bypassing the click-free seek). */
    at(t: number) {
      rig.activeEl().currentTime = t;
    },
    destroy() {
      detach();
      transport.setEngine(null);
      engine.destroy();
    },
  };
  return rig;
}

export type PlayerRig = ReturnType<typeof playerRig>;

/** Fake timers for a test file of the rig, with the controller's warnings kept quiet. */
export function fakeTimersForRig(): void {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });
}
