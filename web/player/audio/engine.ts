// The playback engine as the player controller and the silence watchdog see it.
// Two backends implement it: Web Audio over two media elements (AudioEngine, in
// a browser) and the desktop host's native engine (driven over the bridge).
//
// States: idle (no watch timer), playing (watching the active deck), starting
// (the incoming deck of a hand-over was asked to start), fading (both decks
// audible, curves running, roles already swapped). Every operation has a defined
// result in every state; see each method.

export type DeckId = 'a' | 'b';

export type EngineState = 'idle' | 'playing' | 'starting' | 'fading';

/** How a deck start ended: it sounds, a newer operation replaced it, or it failed. */
export type StartOutcome = 'started' | 'superseded' | 'failed';

export interface EngineSnapshot {
  readonly state: EngineState;
  readonly activeIdx: DeckId;
  readonly activeIndex: 0 | 1;
  /** Whether sound is wanted (play/resume … pause). */
  readonly isPlaying: boolean;
  /** A hand-over is starting or fading. */
  readonly crossfading: boolean;
  /** The active deck's position and length in seconds (0 when unknown). */
  readonly currentTime: number;
  readonly duration: number;
  /** The logical address the active deck holds ("" when none). */
  readonly currentTrackUrl: string;
}

/** A hand-over or start whose incoming track could not start. */
export interface StartFailure {
  url: string;
  error: unknown;
  /** The outgoing track had already ended: nothing sounds until the controller moves on. */
  outgoingEnded: boolean;
}

export interface PlaybackEngine {
  // ---- hand-overs -----------------------------------------------------------
  /** Crossfade (hard switch without a graph) to the address on the idle deck. */
  loadAndPlay(url: string): void;
  startCrossfadeTo(url: string): void;
  /** Immediate switch to the address on the other deck, without a completion notice. */
  skipNow(url: string): void;
  /** Fast fade-out of the active deck before its track is replaced. */
  applySkipRamp(): void;
  /**
   * Gives a deck a new track. On the active deck this ends a running hand-over
   * first (without a completion notice) and restores full level. Resolves to
   * false when superseded or when the track could not be fetched.
   */
  assignSource(deck: 0 | 1 | DeckId, url: string): Promise<boolean>;
  /**
   * Ends a running hand-over at once. `commit`: the incoming track goes on at
   * full level and the outgoing one stops; `cancel`: back to the outgoing track
   * at full level, the incoming one stops. No completion notice either way.
   * Returns whether a hand-over was running.
   */
  settleHandOver(how: 'commit' | 'cancel'): boolean;

  // ---- transport ------------------------------------------------------------
  /** Sound is wanted: resumes the output, lifts a pending dip, starts the active deck. */
  play(): Promise<StartOutcome>;
  /** Same as play(), errors ignored. */
  resume(): void;
  /** Sound is not wanted: pauses the active deck (an outgoing fade finishes on its own). */
  pause(): void;
  /** Click-free move of the active deck. */
  seek(seconds: number): void;

  // ---- settings ---------------------------------------------------------------
  setCrossfadeDuration(seconds: number): void;
  readonly crossfadeDuration: number;
  setVolume(volume: number): void;

  // ---- the watch timer and the controller's questions ---------------------------
  scheduleCrossfadeToCb(cb: (() => string | null | undefined) | null): void;
  startScheduler(): void;
  stopScheduler(): void;

  // ---- notifications --------------------------------------------------------------
  subscribe(cb: () => void): () => void;
  getSnapshot(): EngineSnapshot;
  onCrossfadeComplete(cb: () => void): () => void;
  onStartFailed(cb: (failure: StartFailure) => void): () => void;
  destroy(): void;

  // ---- what the silence watchdog reads ------------------------------------------
  /** Whether the engine should be making sound now. */
  shouldBePlaying(): boolean;
  /** The active deck's clock (seconds). */
  position(): number;
  /** Peak level of the programme output, 0–1 (NaN where the backend cannot tell). */
  outputLevel(): number;

  // ---- the silence watchdog's repairs, mildest first --------------------------------
  /** Resumes a suspended audio context or a paused pipeline. */
  resumeOutput(): Promise<void>;
  /** Restarts the active deck where it stands, at full level. */
  restartActive(): Promise<StartOutcome>;
  /** Loads the active deck's track afresh and starts it where it stood. */
  reloadActive(): Promise<StartOutcome>;
}

/** What every backend offers today (the native one, for now, only this). */
export type PlayerEngine = Pick<
  PlaybackEngine,
  | 'loadAndPlay'
  | 'pause'
  | 'resume'
  | 'seek'
  | 'skipNow'
  | 'applySkipRamp'
  | 'assignSource'
  | 'setCrossfadeDuration'
  | 'crossfadeDuration'
  | 'setVolume'
  | 'scheduleCrossfadeToCb'
  | 'startScheduler'
  | 'stopScheduler'
  | 'subscribe'
  | 'getSnapshot'
  | 'destroy'
  | 'onCrossfadeComplete'
  | 'startCrossfadeTo'
> & {
  /** The deck object the controller reads (a media element, or the host's deck with the same face). */
  deckElement(idx: 0 | 1 | DeckId): HTMLAudioElement | null;
} & Partial<
    Pick<
      PlaybackEngine,
      | 'play'
      | 'settleHandOver'
      | 'onStartFailed'
      | 'shouldBePlaying'
      | 'position'
      | 'outputLevel'
      | 'resumeOutput'
      | 'restartActive'
      | 'reloadActive'
    >
  >;
