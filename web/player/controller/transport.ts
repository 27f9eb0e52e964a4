// The player's transport: what Play, Pause, Next, Previous, a seek, a picked
// track and a track's end do to the decks, the engine and the stores. A plain
// object (no React), so every operation can be driven in every engine state in
// tests. It also loads the current track onto the active deck and keeps nothing
// audible before the run's first play request (the play gate).
import type { Track } from '@/catalog';
import { safePlay } from '../audio/AudioEngine';
import { assignDeckSource, deckHolds, prefetchTrack } from '../audio/deckMedia';
import type { PlayerEngine, StartFailure } from '../audio/engine';
import { usePlayerStore } from '../store/playerStore';
import { useControllerStore } from './controllerStore';
import type { PlaybackReporter } from './playbackTelemetry';
import { ALL_BANNED_TEXT } from './playRequest';
import { advance, NEXT_MODE, NEXT_REPEAT, peekNext, previousAction, type RuleState, type SmartContext } from './rules';

/** Said when smart selection stops because every catalog track is banned. */
export const SMART_ALL_BANNED_TEXT =
  'Lecture intelligente arrêtée : tous les morceaux du catalogue sont bannis. Retirez un morceau des bannis pour relancer la musique.';

/** The fade of a pause the schedule asks for, bounds in seconds (the crossfade length within them). */
export const PAUSE_FADE_MIN_S = 0.5;
export const PAUSE_FADE_MAX_S = 5;
/** Steps of that fade: often enough to sound smooth, seldom enough for a hidden page. */
const PAUSE_FADE_STEP_MS = 50;

/**
 * The engine as the transport drives it. Where a backend lacks an operation
 * (settling a hand-over, a start's outcome), the transport does without it.
 */
export type DeckEngine = PlayerEngine;

type GatedDeck = HTMLAudioElement & { __gated?: boolean };

/**
 * Why the list moves on: the user, a track's end, the silence watchdog giving up
 * on a track, or a track that cannot be read (neither completed nor skipped).
 */
export type AdvanceReason = 'manual' | 'end' | 'repair' | 'error';

/** Tracks that fail one after the other, none sounding in between, before the player stops. */
export const MAX_FAILED_RUN = 3;
/** Seconds a track must sound for the run of failures to start again from zero. */
const SOUNDED_S = 2;

export interface TransportDeps {
  reporter: PlaybackReporter;
  smartContext: () => SmartContext<Track>;
  /** What an analytics event records (mode and repeat changes, relative seeks). */
  capture: (event: string, props: Record<string, unknown>) => void;
  /** Fetches the next track's bytes ahead (default: the page's byte cache). */
  prefetch?: (file: string) => void;
  /** Tells the owner why the music stopped by itself (a toast in the app). */
  notify?: (text: string) => void;
}

export class PlayerTransport {
  /** Opens on the run's first play request and stays open. */
  gateOpen = false;
  /** Whether the position of the current load has been handled (reports wait for it). */
  resumeApplied = false;

  private _engine: DeckEngine | null = null;
  private _engineOff: (() => void)[] = [];
  private _decks: [GatedDeck | null, GatedDeck | null] = [null, null];
  private _lastLoaded: string | null = null;
  private _firstLoad = true;
  private _loadToken = 0;
  private _lastPeek: { from: number; track: Track } | null = null;
  private _synced = '';
  private _preloaded = '';
  private _storeOff: (() => void)[] = [];
  /** Tracks that failed in a row since one last sounded. */
  private _failedRun = 0;
  /** The load being watched for sound, and its position when first reported. */
  private _soundCheck: { key: string | null; from: number } | null = null;
  private _fadeOut: { timer: ReturnType<typeof setTimeout> | null; cancel: () => void } | null = null;

  constructor(private readonly deps: TransportDeps) {}

  // ---- wiring ---------------------------------------------------------------

  /** Follows the stores: every relevant change runs the responses in order. */
  attach(): () => void {
    this._storeOff.push(usePlayerStore.subscribe(() => this.sync()));
    this._storeOff.push(useControllerStore.subscribe(() => this.sync()));
    this.sync();
    return () => {
      for (const off of this._storeOff.splice(0)) off();
    };
  }

  /**
   * Gives the transport its deck elements. `restored`: a track came back from
   * the last run, so both decks stop at 0 and nothing plays until a request.
   */
  setDecks(a: HTMLAudioElement | null, b: HTMLAudioElement | null, restored: boolean): void {
    this._decks = [a, b];
    for (const el of this._decks) this._gate(el);
    if (restored) {
      for (const el of this._decks) {
        if (!el) continue;
        el.pause();
        try {
          el.currentTime = 0;
        } catch {
          /* no source yet */
        }
      }
      usePlayerStore.getState().setIsPlaying(false);
    }
    this.sync();
  }

  setEngine(engine: DeckEngine | null): void {
    if (engine === this._engine) return;
    for (const off of this._engineOff.splice(0)) off();
    this._engine = engine;
    if (engine) {
      engine.scheduleCrossfadeToCb(() => this._peekForEngine());
      this._engineOff.push(engine.onCrossfadeComplete(() => this._onHandOverDone()));
      if (engine.onStartFailed) this._engineOff.push(engine.onStartFailed((f) => this._onStartFailed(f)));
      this._engineOff.push(engine.subscribe(() => this.sync()));
      this._engineOff.push(() => engine.scheduleCrossfadeToCb(null));
    }
    this.sync();
  }

  get engine(): DeckEngine | null {
    return this._engine;
  }

  activeIndex(): 0 | 1 {
    return this._engine ? this._engine.getSnapshot().activeIndex : 0;
  }

  activeEl(): HTMLAudioElement | null {
    return this._decks[this.activeIndex()];
  }

  // ---- responses to each change, in order -------------------------------------

  /** The watch timer, the gate, loading and preloading, each only when its inputs changed. */
  sync(): void {
    const p = usePlayerStore.getState();
    const engine = this._engine;
    const active = this.activeIndex();
    const track = p.currentTrack;
    const key = [track ? `${track.id}|${track.file}` : '', p.isPlaying, active, !!engine, !!this._decks[0]].join('#');
    if (key !== this._synced) {
      this._synced = key;
      if (engine) {
        if (p.isPlaying && track) engine.startScheduler();
        else engine.stopScheduler();
      }
      if (p.isPlaying) this.gateOpen = true;
      this._load();
    }
    this._preload();
  }

  private _gate(el: GatedDeck | null): void {
    if (!el || el.__gated) return;
    el.__gated = true;
    const play = el.play.bind(el);
    // Until the run's first play request, starting a deck is a silent success.
    el.play = () => (this.gateOpen ? play() : Promise.resolve());
  }

  /** Starts the deck when sound is wanted (and the gate is open), else pauses it. */
  playOrPause(el: HTMLAudioElement): void {
    const engine = this._engine;
    const isActive = !!engine && engine.deckElement(engine.getSnapshot().activeIndex) === el;
    if (usePlayerStore.getState().isPlaying && this.gateOpen) {
      const started = isActive && engine!.play ? engine!.play() : safePlay(el);
      started.catch((e: unknown) => this._reportError(e, usePlayerStore.getState().currentTrack));
    } else if (isActive) {
      engine!.pause();
    } else if (!el.paused) {
      el.pause();
    }
  }

  private _load(): void {
    const D = this.activeEl();
    if (!D) return;
    const track = usePlayerStore.getState().currentTrack;
    const key = track ? `${track.id}|${track.file}` : '';
    if (key === this._lastLoaded) {
      this.playOrPause(D);
      return;
    }
    this._lastLoaded = key;
    this.resumeApplied = false;
    const token = ++this._loadToken;
    const engine = this._engine;
    if (!track) {
      void (engine ? engine.assignSource(this.activeIndex(), '') : assignDeckSource(D, ''));
      return;
    }
    if (deckHolds(D, track.file) && !D.ended) {
      this.resumeApplied = true;
      this._firstLoad = false;
      this.playOrPause(D);
      if (this.gateOpen) this.deps.reporter.played(track, D);
      return;
    }
    const resumeAt = this._firstLoad ? usePlayerStore.getState().currentTime : 0;
    this._firstLoad = false;
    if (resumeAt <= 0) usePlayerStore.getState().setCurrentTime(0);
    const assigned = engine ? engine.assignSource(this.activeIndex(), track.file) : assignDeckSource(D, track.file);
    Promise.resolve(assigned).then(
      (ok) => {
        if (!ok || token !== this._loadToken) return;
        const onMeta = () => {
          if (token !== this._loadToken) return;
          if (!this.resumeApplied) {
            if (resumeAt > 0 && resumeAt < D.duration) D.currentTime = resumeAt;
            this.resumeApplied = true;
          }
          if (resumeAt > 0) this.playOrPause(D);
          if (this.gateOpen && usePlayerStore.getState().isPlaying) this.deps.reporter.played(track, D);
        };
        D.addEventListener('loadedmetadata', onMeta, { once: true });
        if (resumeAt <= 0) {
          this.resumeApplied = true;
          this.playOrPause(D);
        }
      },
      (e: unknown) => {
        if (token === this._loadToken) this._reportError(e, track);
      },
    );
  }

  /** The next track's bytes, fetched ahead in order mode (never an element load). */
  private _preload(): void {
    const s = this._ruleState();
    if (s.mode !== 'sequential' || !s.currentTrack || this._engine?.getSnapshot().crossfading) return;
    const next = peekNext(s, this.deps.smartContext());
    const file = next ? next.file : '';
    if (file === this._preloaded) return;
    this._preloaded = file;
    if (file) (this.deps.prefetch ?? prefetchTrack)(file);
  }

  // ---- rules over the latest state ------------------------------------------------

  private _ruleState(): RuleState<Track> {
    const p = usePlayerStore.getState();
    const c = useControllerStore.getState();
    return {
      currentTrack: p.currentTrack,
      playlist: p.playlist,
      index: p.currentTrackIndex,
      queue: c.queue,
      mode: c.mode,
      repeat: c.repeat,
      serverPick: c.serverPick,
      slot: c.slot,
    };
  }

  private _peekForEngine(): string | null {
    const s = this._ruleState();
    const next = peekNext(s, this.deps.smartContext());
    this._lastPeek = next && s.currentTrack ? { from: s.currentTrack.id, track: next } : null;
    return next ? next.file : null;
  }

  /** The track the engine was told to fade in, while the store still names the one before it. */
  private _fadedIn(track: Track | null): Track | null {
    const peek = this._lastPeek;
    return peek && track && peek.from === track.id && deckHolds(this.activeEl(), peek.track.file) ? peek.track : null;
  }

  // ---- operations -------------------------------------------------------------

  playNext(reason: AdvanceReason, finishedDeck?: HTMLMediaElement | null): void {
    const s = this._ruleState();
    const track = s.currentTrack;
    const engine = this._engine;
    const state = engine?.getSnapshot().state;
    if (reason === 'manual' && track) {
      // During a fade the outgoing deck is the one the listener sees as current.
      const el = state === 'fading' ? engine!.deckElement(this.activeIndex() === 0 ? 1 : 0) : this.activeEl();
      const p = el ? el.currentTime : 0;
      const L = el ? el.duration : 0;
      this.deps.reporter.skipped(track, p, L);
      this.deps.reporter.event(track, p, 'manual_next');
    } else if (reason === 'end' && track) {
      const el = finishedDeck ?? this.activeEl();
      this.deps.reporter.event(track, el ? el.currentTime : 0, 'natural_end');
    }
    // During a fade the store still names the outgoing track: what fades in is what Next reaches.
    const handOver = reason !== 'end' ? state : undefined;
    const fadedIn = reason === 'end' || handOver === 'fading' ? this._fadedIn(track) : null;
    this._lastPeek = null;
    const r = advance(s, this.deps.smartContext(), fadedIn);
    const next = r.kind === 'go' ? (r.playlist[r.index] ?? null) : null;
    const takesFadedIn = !!fadedIn && next?.file === fadedIn.file;
    if (handOver === 'fading' || handOver === 'starting') {
      engine!.settleHandOver?.(takesFadedIn ? 'commit' : 'cancel');
    }
    if (r.kind === 'stop') {
      usePlayerStore.getState().setIsPlaying(false);
      if (r.reason === 'all-banned' && (s.slot || s.mode === 'smart')) {
        this.deps.notify?.(s.mode === 'smart' && !s.slot ? SMART_ALL_BANNED_TEXT : ALL_BANNED_TEXT);
      }
      return;
    }
    const D = this.activeEl();
    const sameTrack = !takesFadedIn && !!next && !!track && next.file === track.file;
    // The skip dip only when a new track replaces this one (a dip nothing follows would stay).
    if (reason === 'manual' && !sameTrack && !takesFadedIn) engine?.applySkipRamp();
    useControllerStore.setState({ queue: r.queue, serverPick: r.serverPick });
    usePlayerStore.setState({ playlist: r.playlist, currentTrackIndex: r.index, currentTrack: next });
    if (sameTrack) this._again(D);
  }

  /** The same track once more (a one-entry list, the current track queued): from its start. */
  private _again(D: HTMLAudioElement | null): void {
    const track = usePlayerStore.getState().currentTrack;
    if (!D || !track) return;
    if (!deckHolds(D, track.file) || D.ended) {
      // Nothing (or a finished track) on the deck: load it afresh.
      this._lastLoaded = null;
      this._load();
      return;
    }
    this.seekTo(0);
    this.playOrPause(D);
  }

  playPrev(): void {
    const engine = this._engine;
    // During a hand-over the listener still sees the outgoing track: back to it.
    if (engine?.getSnapshot().crossfading) engine.settleHandOver?.('cancel');
    this._lastPeek = null;
    const el = this.activeEl();
    const { currentTrack: track, currentTrackIndex: index, playlist } = usePlayerStore.getState();
    const action = previousAction(el ? el.currentTime : 0, index);
    if (action === 'restart') this.seekTo(0);
    else if (action === 'back') {
      if (track) this.deps.reporter.event(track, el ? el.currentTime : 0, 'manual_prev');
      const prev = playlist[index - 1];
      if (engine && prev && prev.file !== track?.file) engine.applySkipRamp();
      usePlayerStore.setState(prev ? { currentTrackIndex: index - 1, currentTrack: prev } : { currentTrackIndex: index - 1 });
      if (prev && prev.file === track?.file) this._again(el);
    }
  }

  seekTo(t: number): void {
    const el = this.activeEl();
    if (!el || !Number.isFinite(t)) return;
    const engine = this._engine;
    if (engine && engine.deckElement(engine.getSnapshot().activeIndex) === el) engine.seek(Math.max(0, t));
    else el.currentTime = Math.max(0, t);
  }

  seekRelative(delta: number): void {
    const el = this.activeEl();
    if (!el) return;
    const d = el.duration;
    let t = el.currentTime + delta;
    t = Number.isFinite(d) ? Math.min(Math.max(0, t), d) : Math.max(0, t);
    this.seekTo(t);
    this.deps.capture('player_seek_relative', { delta });
  }

  cycleMode(): void {
    const next = NEXT_MODE[useControllerStore.getState().mode];
    useControllerStore.setState({ mode: next });
    this.deps.capture('player_mode_changed', { mode: next });
  }

  cycleRepeat(): void {
    const next = NEXT_REPEAT[useControllerStore.getState().repeat];
    useControllerStore.setState({ repeat: next });
    this.deps.capture('player_repeat_changed', { mode: next });
  }

  /**
   * A position report of a deck: once the current track has sounded for a
   * moment, the run of failed tracks starts again from zero.
   */
  noteProgress(el: HTMLMediaElement): void {
    if (el !== this.activeEl() || el.paused) return;
    const check = this._soundCheck;
    if (!check || check.key !== this._lastLoaded) {
      this._soundCheck = { key: this._lastLoaded, from: el.currentTime };
    } else if (el.currentTime - check.from >= SOUNDED_S) {
      this._failedRun = 0;
    }
  }

  /**
   * The current track cannot be read (its file or its decoding failed): the list
   * moves on, recording nothing as completed. A run of such failures (a broken
   * catalog, a failing disk) stops the player with a notice instead of racing
   * through the list.
   */
  private _skipFailed(): void {
    if (!this._failureStops()) this.playNext('error');
  }

  /** Counts a failed track; true when the run is long enough to stop the player (it is then stopped). */
  private _failureStops(): boolean {
    if (++this._failedRun < MAX_FAILED_RUN) return false;
    this._failedRun = 0;
    usePlayerStore.getState().setIsPlaying(false);
    this.deps.reporter.stoppedAfterFailures(MAX_FAILED_RUN);
    return true;
  }

  /**
   * Lowers the output over the crossfade length (within the pause-fade bounds),
   * then pauses and puts the volume back. The fade follows the clock, so a late
   * timer shortens a step, never the whole. Playing stopped or resumed by anyone
   * meanwhile, or a volume change, ends the fade at once at the right level.
   */
  fadeOutAndPause(): void {
    const store = usePlayerStore.getState();
    if (!store.isPlaying) return;
    const engine = this._engine;
    if (!engine || this._fadeOut) {
      if (!engine) store.setIsPlaying(false);
      return;
    }
    const volume = store.volume;
    const seconds = Math.min(PAUSE_FADE_MAX_S, Math.max(PAUSE_FADE_MIN_S, engine.crossfadeDuration));
    const started = Date.now();
    const fade = {
      timer: null as ReturnType<typeof setTimeout> | null,
      cancel: () => {
        if (fade.timer) clearTimeout(fade.timer);
        off();
        this._fadeOut = null;
        engine.setVolume(usePlayerStore.getState().volume);
      },
    };
    const off = usePlayerStore.subscribe((s) => {
      if (!s.isPlaying || s.volume !== volume) fade.cancel();
    });
    const step = () => {
      const x = Math.min(1, (Date.now() - started) / (seconds * 1000));
      if (x >= 1) {
        off();
        this._fadeOut = null;
        usePlayerStore.getState().setIsPlaying(false);
        engine.setVolume(volume);
        return;
      }
      engine.setVolume(volume * Math.cos((x * Math.PI) / 2));
      fade.timer = setTimeout(step, PAUSE_FADE_STEP_MS);
    };
    this._fadeOut = fade;
    step();
  }

  /** The active deck's end event. */
  handleEnded(el: HTMLMediaElement): void {
    if (el !== this.activeEl()) return;
    // A hand-over under way advances by itself when it starts, or reports its failure.
    if (this._engine?.getSnapshot().crossfading) return;
    if (deckFailed(el)) {
      this._skipFailed();
      return;
    }
    if (useControllerStore.getState().repeat === 'one') {
      el.currentTime = 0;
      this.playOrPause(el as HTMLAudioElement);
      return;
    }
    this.playNext('end', el);
  }

  private _onHandOverDone(): void {
    const engine = this._engine;
    const outgoing = engine ? engine.deckElement(engine.getSnapshot().activeIndex === 0 ? 1 : 0) : null;
    this.playNext('end', outgoing);
  }

  private _onStartFailed(f: StartFailure): void {
    const s = this._ruleState();
    const failing = this._lastPeek?.track.file === f.url ? this._lastPeek.track : null;
    this._reportError(f.error, failing ?? s.currentTrack, f.url);
    // The outgoing track has ended: move on (the failing track gets one more try on the active deck).
    if (!f.outgoingEnded || this._failureStops()) return;
    this.playNext('end', this.activeEl());
  }

  private _reportError(error: unknown, track: Track | null, src?: string): void {
    const el = this.activeEl();
    this.deps.reporter.audioError(error, track, src ?? (el?.dataset.file || el?.getAttribute('src') || ''));
  }
}

/** Whether the deck's track failed (a media element's error, or the host deck's French message). */
function deckFailed(el: HTMLMediaElement): boolean {
  return !!(el as HTMLMediaElement & { error: unknown }).error;
}
