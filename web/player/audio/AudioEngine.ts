// Two-deck crossfade scheduler over Web Audio (the engine of the browser builds).
// One deck is audible (active), the other idle. A 25 ms watch tick notices when
// the active track is about to end, asks the controller for the next address,
// starts it on the idle deck and runs equal-power curves over both deck gains on
// the audio clock; the decks swap roles at the start of the fade. Short gain
// dips hide the clicks of seeks and skips: their position/source change waits
// until the audio clock has really rendered the dip (a dip timed on the wall
// clock can be cancelled before the render thread plays it, because the audio
// clock moves in ~21 ms blocks).
//
// A hand-over is one record (incoming deck, address, phase, token): whoever
// ends or replaces it clears it, so a superseded run can never leave the engine
// believing a fade still runs. Every deck start goes through one path that
// answers started, superseded or failed.

import { deckMedia, type DeckSourceLayer } from './deckMedia';
import type {
  DeckId,
  EngineSnapshot,
  EngineState,
  PlaybackEngine,
  StartFailure,
  StartOutcome,
} from './engine';

export type { DeckId, EngineSnapshot, EngineState, StartOutcome } from './engine';

export const CURVE_POINTS = 1024;
export const SCHEDULER_MS = 25;
export const TRIGGER_MARGIN_S = 0.1;
export const SEEK_RAMP_S = 0.01;
export const SKIP_RAMP_S = 0.015;
export const SILENCE = 0.0001;
export const CLEANUP_SLACK_MS = 15;
export const DEFAULT_CROSSFADE_S = 3;
export const MIN_CROSSFADE_S = 0.5;
/** How long a dip may wait for the audio clock before moving anyway (stalled output). */
const DIP_WAIT_LIMIT_MS = 250;
/** How long a seek waits for `seeked` before bringing the level back anyway. */
const SEEKED_WAIT_LIMIT_MS = 400;
/** How long resuming a suspended context may take before the caller moves on. */
const RESUME_WAIT_LIMIT_MS = 500;
const POLL_MS = 4;

export function equalPowerCurves(points = CURVE_POINTS): {
  fadeOut: Float32Array<ArrayBuffer>;
  fadeIn: Float32Array<ArrayBuffer>;
} {
  const fadeOut = new Float32Array(points);
  const fadeIn = new Float32Array(points);
  for (let i = 0; i < points; i++) {
    const x = i / (points - 1);
    fadeOut[i] = Math.cos((x * Math.PI) / 2);
    fadeIn[i] = Math.sin((x * Math.PI) / 2);
  }
  return { fadeOut, fadeIn };
}

const other = (d: DeckId): DeckId => (d === 'a' ? 'b' : 'a');
const deckId = (idx: 0 | 1 | DeckId): DeckId => (idx === 0 || idx === 'a' ? 'a' : 'b');
/** The name of a thrown error ('AbortError', …), or ''. */
export const errName = (e: unknown) => (e && typeof e === 'object' && 'name' in e ? String((e as Error).name) : '');
const errMessage = (e: unknown) => (e instanceof Error ? e.message : String(e));
const ignore = () => {};

/** Starts an element; a synchronous throw becomes a rejection. */
export function safePlay(el: HTMLMediaElement): Promise<void> {
  try {
    return Promise.resolve(el.play());
  } catch (e) {
    return Promise.reject(e);
  }
}

/** One deck: its element and gain, the generation of its source changes and its pending dip. */
export interface Deck {
  readonly id: DeckId;
  el: HTMLAudioElement | null;
  gain: GainNode | null;
  /** Bumped by every source change and start, so a newer one wins. */
  gen: number;
  /** Audio time after which a skip dip has been rendered (0: no dip pending). */
  dip: number;
  /** The address last asked of this deck (what a reload loads again). */
  wanted: string;
}

interface HandOver {
  readonly token: number;
  readonly outId: DeckId;
  readonly inId: DeckId;
  readonly url: string;
  phase: 'starting' | 'fading';
  /** Hard switch (no graph): no curves, the incoming deck is active at once. */
  readonly hard: boolean;
  readonly notifyComplete: boolean;
  cleanup: ReturnType<typeof setTimeout> | null;
}

interface StartResult {
  outcome: StartOutcome;
  error?: unknown;
}

export interface AudioEngineOptions {
  /** How decks get their source; direct addresses by default. */
  sources?: DeckSourceLayer;
  /** User-agent text (iPad/iPhone/iPod force hard switches). */
  userAgent?: string;
  /** The master analyser, read for the output level. */
  analyser?: AnalyserNode | null;
}

export class AudioEngine implements PlaybackEngine {
  private _ctx: AudioContext | null;
  private _decks: Record<DeckId, Deck>;
  private _activeIdx: DeckId = 'a';
  private _crossfadeDuration = DEFAULT_CROSSFADE_S;
  private _scheduler: ReturnType<typeof setInterval> | null = null;
  private _hand: HandOver | null = null;
  private _handTokens = 0;
  private _getNextUrl: (() => string | null | undefined) | null = null;
  private _isPlaying = false;
  private _masterVolume = 1;
  private _isIOS: boolean;
  private _listeners = new Set<() => void>();
  private _snapshot: EngineSnapshot;
  private _onCrossfadeCompleteListeners = new Set<() => void>();
  private _onStartFailedListeners = new Set<(f: StartFailure) => void>();

  private _sources: DeckSourceLayer;
  private _analyser: AnalyserNode | null;
  private _levelBuffer: Float32Array<ArrayBuffer> | null = null;
  private _destroyed = false;
  private _seekGen = 0;
  /** An address whose start failed while this outgoing generation played: not retried by the tick. */
  private _failed: { url: string; outGen: number; outId: DeckId } | null = null;

  constructor(
    elA: HTMLAudioElement | null,
    elB: HTMLAudioElement | null,
    ctx?: AudioContext | null,
    gainA?: GainNode | null,
    gainB?: GainNode | null,
    options: AudioEngineOptions = {},
  ) {
    this._ctx = ctx ?? null;
    const deck = (id: DeckId, el: HTMLAudioElement | null, gain?: GainNode | null): Deck => ({
      id,
      el,
      gain: gain ?? null,
      gen: 0,
      dip: 0,
      wanted: '',
    });
    this._decks = { a: deck('a', elA, gainA), b: deck('b', elB, gainB) };
    const ua = options.userAgent ?? (typeof navigator !== 'undefined' ? navigator.userAgent : '');
    this._isIOS = /iPad|iPhone|iPod/.test(ua);
    this._sources = options.sources ?? deckMedia;
    this._analyser = options.analyser ?? null;
    this._snapshot = this._buildSnapshot();
  }

  // -------------------------------------------------------------------------
  // Hand-overs

  loadAndPlay(url: string): void {
    if (!url || this._hand) return;
    this._beginHandOver(url, this._hasGraph());
  }

  startCrossfadeTo(url: string): void {
    this.loadAndPlay(url);
  }

  /** Immediate switch to the address on the other deck, without a crossfade. */
  skipNow(url: string): void {
    if (!url) return;
    this._cancelScheduler();
    this._dropHandOver();
    const outId = this._activeIdx;
    const inId = other(outId);
    const out = this._decks[outId];
    const inc = this._decks[inId];
    if (!out.el || !inc.el) return;
    const outEl = out.el;
    // The outgoing deck dips first; it is paused once the dip has been rendered.
    const settle = this._hasGraph() && !outEl.paused ? this._dip(out) : 0;
    this._activeIdx = inId;
    this._isPlaying = true;
    const gen = ++inc.gen;
    void (async () => {
      if (settle) await this._waitAudioTime(settle);
      outEl.pause();
      this._setGainNow(out.gain, 0);
      out.dip = 0;
      if (gen !== inc.gen || this._destroyed) return;
      await this._startDeck(inc, url, { gen, at: 0, gain: 1 });
      this._notify();
    })();
    this._startScheduler();
    this._notify();
  }

  /** Fast fade-out of the active deck before its track is replaced. */
  applySkipRamp(): void {
    if (!this._hasGraph()) return;
    this._dip(this._active());
  }

  async assignSource(idx: 0 | 1 | DeckId, url: string): Promise<boolean> {
    const id = deckId(idx);
    if (id === this._activeIdx && this._hand) this.settleHandOver(this._hand.phase === 'fading' ? 'commit' : 'cancel');
    const deck = this._decks[id];
    const el = deck.el;
    if (!el) return false;
    const gen = ++deck.gen;
    deck.wanted = url;
    if (id === this._activeIdx) this._seekGen++; // a pending seek of the old track is moot
    if (this._hasGraph() && deck.gain && !el.paused && !deck.dip) this._dip(deck);
    if (deck.dip && !el.paused) await this._waitAudioTime(deck.dip);
    if (gen !== deck.gen || this._destroyed) return false;
    // Silence the old track before its source goes, so nothing is cut mid-wave.
    if (!el.paused) el.pause();
    if (!(await this._sources.assign(el, url))) return false;
    if (gen !== deck.gen || this._destroyed) return false;
    deck.dip = 0;
    if (id === this._activeIdx) this._setGainNow(deck.gain, 1);
    this._notify();
    return true;
  }

  settleHandOver(how: 'commit' | 'cancel'): boolean {
    const hand = this._hand;
    if (!hand) return false;
    this._dropHandOver();
    const out = this._decks[hand.outId];
    const inc = this._decks[hand.inId];
    if (hand.phase === 'starting' || how === 'cancel') {
      // Back to the outgoing track at full level; the incoming one stops.
      inc.gen++;
      this._activeIdx = hand.outId;
      this._stopAfterDip(inc);
      this._rampTo(out.gain, 1);
      out.dip = 0;
    } else {
      // The incoming track goes on at full level; the outgoing one stops.
      this._activeIdx = hand.inId;
      this._stopAfterDip(out);
      this._rampTo(inc.gain, 1);
      inc.dip = 0;
    }
    this._notify();
    return true;
  }

  // -------------------------------------------------------------------------
  // Transport

  async play(): Promise<StartOutcome> {
    this._isPlaying = true;
    this._resumeContext();
    const deck = this._active();
    const el = deck.el;
    this._notify();
    if (!el) return 'failed';
    // A dip that no new track followed (a skip that loaded nothing) is lifted;
    // one waiting for its new source stays until the source comes.
    const awaitingSource = !!deck.wanted && this._sources.file(el) !== deck.wanted;
    if (deck.dip && !this._hand && !awaitingSource) {
      deck.dip = 0;
      this._rampTo(deck.gain, 1);
    }
    const gen = deck.gen;
    try {
      await safePlay(el);
    } catch (e) {
      if (errName(e) === 'AbortError') return 'superseded';
      throw e;
    }
    return gen === deck.gen ? 'started' : 'superseded';
  }

  resume(): void {
    this.play().catch(ignore);
  }

  pause(): void {
    this._active().el?.pause();
    this._isPlaying = false;
    this._notify();
  }

  /** Click-free seek of the active deck. */
  seek(t: number): void {
    // Moving away from the end while the next track starts: that start is moot.
    // (During a fade the incoming, active deck moves and the fade goes on.)
    if (this._hand?.phase === 'starting' && Number.isFinite(t)) this.settleHandOver('cancel');
    const deck = this._active();
    const el = deck.el;
    if (!el || !Number.isFinite(t)) return;
    const ctx = this._ctx;
    if (!this._hasGraph() || !deck.gain || !ctx || el.paused || ctx.state !== 'running') {
      el.currentTime = Math.max(0, t);
      this._notify();
      return;
    }
    const gen = ++this._seekGen;
    const gain = deck.gain.gain;
    const t0 = ctx.currentTime;
    gain.cancelScheduledValues(t0);
    gain.setTargetAtTime(SILENCE, t0, SEEK_RAMP_S / 3);
    void this._waitAudioTime(t0 + SEEK_RAMP_S + 0.005 + this._quantum()).then(() => {
      if (gen !== this._seekGen || this._destroyed) return;
      let done = false;
      const rampUp = () => {
        if (done) return;
        done = true;
        el.removeEventListener('seeked', rampUp);
        clearTimeout(limit);
        if (gen !== this._seekGen || this._destroyed) return;
        deck.dip = 0;
        const now = ctx.currentTime;
        gain.cancelScheduledValues(now);
        gain.setTargetAtTime(1, now, SEEK_RAMP_S / 3);
      };
      const limit = setTimeout(rampUp, SEEKED_WAIT_LIMIT_MS);
      el.addEventListener('seeked', rampUp);
      el.currentTime = Math.max(0, t);
      this._notify();
    });
  }

  // -------------------------------------------------------------------------
  // Settings

  setCrossfadeDuration(s: number): void {
    this._crossfadeDuration =
      typeof s === 'number' && Number.isFinite(s) && s > 0 ? Math.max(MIN_CROSSFADE_S, s) : DEFAULT_CROSSFADE_S;
  }

  get crossfadeDuration(): number {
    return this._crossfadeDuration;
  }

  setVolume(v: number): void {
    if (typeof v !== 'number' || Number.isNaN(v)) return;
    this._masterVolume = Math.min(1, Math.max(0, v));
    for (const id of ['a', 'b'] as const) {
      const el = this._decks[id].el;
      if (el) el.volume = this._masterVolume;
    }
  }

  // -------------------------------------------------------------------------
  // The watch timer

  scheduleCrossfadeToCb(cb: (() => string | null | undefined) | null): void {
    this._getNextUrl = cb;
  }

  startScheduler(): void {
    this._startScheduler();
  }

  stopScheduler(): void {
    this._cancelScheduler();
  }

  // -------------------------------------------------------------------------
  // Notifications

  subscribe(cb: () => void): () => void {
    this._listeners.add(cb);
    return () => {
      this._listeners.delete(cb);
    };
  }

  getSnapshot = (): EngineSnapshot => this._snapshot;

  onCrossfadeComplete(cb: () => void): () => void {
    this._onCrossfadeCompleteListeners.add(cb);
    return () => {
      this._onCrossfadeCompleteListeners.delete(cb);
    };
  }

  onStartFailed(cb: (failure: StartFailure) => void): () => void {
    this._onStartFailedListeners.add(cb);
    return () => {
      this._onStartFailedListeners.delete(cb);
    };
  }

  destroy(): void {
    this._destroyed = true;
    this._cancelScheduler();
    this._dropHandOver();
    this._listeners.clear();
    this._onCrossfadeCompleteListeners.clear();
    this._onStartFailedListeners.clear();
    this._getNextUrl = null;
    this._snapshot = this._buildSnapshot();
  }

  /** The element of a deck (0/`a` or 1/`b`). */
  deckElement(idx: 0 | 1 | DeckId): HTMLAudioElement | null {
    return this._decks[deckId(idx)].el;
  }

  // -------------------------------------------------------------------------
  // What the silence watchdog reads, and its repairs

  shouldBePlaying(): boolean {
    return this._isPlaying && !this._destroyed;
  }

  position(): number {
    const el = this._active().el;
    return el ? el.currentTime || 0 : 0;
  }

  outputLevel(): number {
    const analyser = this._analyser;
    if (!analyser || typeof analyser.getFloatTimeDomainData !== 'function') return Number.NaN;
    if (!this._levelBuffer || this._levelBuffer.length !== analyser.fftSize) {
      this._levelBuffer = new Float32Array(analyser.fftSize);
    }
    analyser.getFloatTimeDomainData(this._levelBuffer);
    let peak = 0;
    for (const v of this._levelBuffer) peak = Math.max(peak, Math.abs(v));
    return peak;
  }

  async resumeOutput(): Promise<void> {
    const ctx = this._ctx;
    if (!ctx || ctx.state === 'running' || ctx.state === 'closed') return;
    await Promise.race([ctx.resume().catch(ignore), new Promise((r) => setTimeout(r, RESUME_WAIT_LIMIT_MS))]);
  }

  async restartActive(): Promise<StartOutcome> {
    this._dropHandOver();
    const deck = this._active();
    const el = deck.el;
    if (!el) return 'failed';
    const at = el.currentTime || 0;
    el.pause();
    const gen = ++deck.gen;
    this._resumeContext();
    const r = await this._play(deck, gen, { at, gain: 1 });
    return r.outcome;
  }

  async reloadActive(): Promise<StartOutcome> {
    this._dropHandOver();
    const deck = this._active();
    const url = deck.wanted || (deck.el ? this._sources.file(deck.el) : '');
    if (!deck.el || !url) return 'failed';
    const at = deck.el.currentTime || 0;
    deck.el.pause();
    this._resumeContext();
    const r = await this._startDeck(deck, url, { gen: ++deck.gen, at, gain: 1 });
    this._notify();
    return r.outcome;
  }

  // -------------------------------------------------------------------------
  // Internals

  private _active(): Deck {
    return this._decks[this._activeIdx];
  }

  private _hasGraph(): boolean {
    return !!this._ctx && !this._isIOS;
  }

  private _state(): EngineState {
    if (this._hand) return this._hand.phase;
    return this._scheduler ? 'playing' : 'idle';
  }

  private _quantum(): number {
    const rate = this._ctx?.sampleRate || 48000;
    return 128 / rate;
  }

  private _resumeContext(): void {
    const ctx = this._ctx;
    if (ctx && ctx.state === 'suspended') {
      try {
        ctx.resume().catch(ignore);
      } catch {
        /* ignored */
      }
    }
  }

  private _setGainNow(node: GainNode | null, value: number): void {
    const ctx = this._ctx;
    if (!node || !ctx) return;
    const gain = node.gain;
    const now = ctx.currentTime;
    gain.cancelScheduledValues(now);
    gain.setValueAtTime(value, now);
  }

  /** A short click-free ramp of a deck gain toward a value. */
  private _rampTo(node: GainNode | null, value: number): void {
    const ctx = this._ctx;
    if (!node || !ctx) return;
    const gain = node.gain;
    const now = ctx.currentTime;
    gain.cancelScheduledValues(now);
    gain.setTargetAtTime(value, now, SKIP_RAMP_S / 3);
  }

  /** Starts the skip dip on a deck; returns the audio time by which it has been rendered. */
  private _dip(deck: Deck): number {
    const ctx = this._ctx;
    const node = deck.gain;
    if (!ctx || !node) return 0;
    const gain = node.gain;
    const t0 = ctx.currentTime;
    gain.cancelScheduledValues(t0);
    gain.setTargetAtTime(SILENCE, t0, SKIP_RAMP_S / 3);
    deck.dip = t0 + SKIP_RAMP_S + this._quantum();
    return deck.dip;
  }

  /** Dips a deck and pauses it once the dip has been heard (unless it was given something new). */
  private _stopAfterDip(deck: Deck): void {
    const el = deck.el;
    if (!el) return;
    const gen = deck.gen;
    const settle = this._hasGraph() && !el.paused ? this._dip(deck) : 0;
    void this._waitAudioTime(settle).then(() => {
      if (gen !== deck.gen || deck.id === this._activeIdx) return;
      el.pause();
      this._setGainNow(deck.gain, 0);
      deck.dip = 0;
    });
  }

  /** Resolves once the audio clock has passed `target` (at once when the clock is not running). */
  private _waitAudioTime(target: number): Promise<void> {
    const ctx = this._ctx;
    return new Promise((resolve) => {
      if (!ctx || !target) return resolve();
      const started = Date.now();
      const poll = () => {
        if (
          this._destroyed ||
          ctx.state !== 'running' ||
          ctx.currentTime >= target ||
          Date.now() - started >= DIP_WAIT_LIMIT_MS
        ) {
          resolve();
          return;
        }
        setTimeout(poll, POLL_MS);
      };
      poll();
    });
  }

  /**
   * The one path that starts a deck on an address: fetch/assign the source,
   * position, level, play. A newer change of the same deck makes it superseded.
   */
  private async _startDeck(
    deck: Deck,
    url: string,
    opts: { gen: number; at: number; gain: number | null },
  ): Promise<StartResult> {
    const el = deck.el;
    if (!el) return { outcome: 'failed', error: new Error('deck without element') };
    deck.wanted = url;
    try {
      if (!(await this._sources.assign(el, url))) return { outcome: 'superseded' };
    } catch (error) {
      return opts.gen === deck.gen ? { outcome: 'failed', error } : { outcome: 'superseded' };
    }
    if (opts.gen !== deck.gen || this._destroyed) return { outcome: 'superseded' };
    return this._play(deck, opts.gen, opts);
  }

  private async _play(deck: Deck, gen: number, opts: { at: number; gain: number | null }): Promise<StartResult> {
    const el = deck.el!;
    try {
      el.currentTime = opts.at;
    } catch {
      /* no metadata yet: the element starts at 0 */
    }
    if (opts.gain !== null) this._setGainNow(deck.gain, opts.gain);
    deck.dip = 0;
    try {
      await safePlay(el);
    } catch (error) {
      if (gen !== deck.gen || errName(error) === 'AbortError') return { outcome: 'superseded' };
      return { outcome: 'failed', error };
    }
    return gen === deck.gen && !this._destroyed ? { outcome: 'started' } : { outcome: 'superseded' };
  }

  private _startScheduler(): void {
    if (this._scheduler || this._destroyed) return;
    this._scheduler = setInterval(() => this._tick(), SCHEDULER_MS);
    this._notify();
  }

  private _cancelScheduler(): void {
    if (!this._scheduler) return;
    clearInterval(this._scheduler);
    this._scheduler = null;
    this._notify();
  }

  private _tick(): void {
    if (this._hand) return;
    const deck = this._active();
    const el = deck.el;
    if (!el) return;
    const d = el.duration;
    if (!Number.isFinite(d) || d <= 0 || el.paused) return;
    const remaining = d - el.currentTime;
    if (!(remaining > 0 && remaining <= this._crossfadeDuration + TRIGGER_MARGIN_S)) return;
    const url = this._getNextUrl?.();
    if (!url) return;
    const failed = this._failed;
    // A start that failed is not retried while the same track plays out: the
    // controller moves on at its end (and reports the failure).
    if (failed && failed.url === url && failed.outId === deck.id && failed.outGen === deck.gen) return;
    this._beginHandOver(url, true);
  }

  private _dropHandOver(): void {
    const hand = this._hand;
    if (!hand) return;
    if (hand.cleanup) clearTimeout(hand.cleanup);
    this._hand = null;
  }

  private _beginHandOver(url: string, notifyComplete: boolean): void {
    const outId = this._activeIdx;
    const inId = other(outId);
    if (!this._decks[outId].el || !this._decks[inId].el) return;
    const hand: HandOver = {
      token: ++this._handTokens,
      outId,
      inId,
      url,
      phase: 'starting',
      hard: !this._hasGraph(),
      notifyComplete,
      cleanup: null,
    };
    this._hand = hand;
    this._notify();
    void (hand.hard ? this._hardSwitch(hand) : this._crossfade(hand));
  }

  private _failHandOver(hand: HandOver, error: unknown): void {
    const out = this._decks[hand.outId];
    const inc = this._decks[hand.inId];
    this._hand = null;
    this._activeIdx = hand.outId;
    inc.el?.pause();
    this._setGainNow(inc.gain, 0);
    this._failed = { url: hand.url, outGen: out.gen, outId: hand.outId };
    console.warn('[AudioEngine] crossfade play() failed:', errMessage(error));
    const outgoingEnded = !out.el || out.el.ended;
    if (hand.hard && out.el && !outgoingEnded && this._isPlaying) safePlay(out.el).catch(ignore);
    this._notify();
    this._emitStartFailed({ url: hand.url, error, outgoingEnded });
  }

  private async _hardSwitch(hand: HandOver): Promise<void> {
    const out = this._decks[hand.outId];
    const inc = this._decks[hand.inId];
    out.el!.pause();
    this._activeIdx = hand.inId;
    const r = await this._startDeck(inc, hand.url, { gen: ++inc.gen, at: 0, gain: null });
    if (this._hand !== hand) return;
    if (r.outcome === 'failed') return this._failHandOver(hand, r.error);
    this._hand = null;
    if (r.outcome === 'superseded') {
      this._notify();
      return;
    }
    this._isPlaying = true;
    this._notify();
    if (hand.notifyComplete) this._emitComplete();
  }

  private async _crossfade(hand: HandOver): Promise<void> {
    const out = this._decks[hand.outId];
    const inc = this._decks[hand.inId];
    const outEl = out.el!;
    this._resumeContext();
    // Always a fresh load just before the start (an element that sat loaded
    // and paused may stall when started during the other deck's playback).
    const r = await this._startDeck(inc, hand.url, { gen: ++inc.gen, at: 0, gain: 0 });
    if (this._hand !== hand) return; // settled or replaced meanwhile
    if (r.outcome === 'failed') return this._failHandOver(hand, r.error);
    if (r.outcome === 'superseded') {
      this._hand = null;
      this._notify();
      return;
    }
    if (outEl.ended) {
      // The outgoing track ran out while the incoming one was starting (a slow
      // load): hand over at once, at full level, and report it as done.
      this._setGainNow(out.gain, 0);
      this._setGainNow(inc.gain, 1);
      this._activeIdx = hand.inId;
      this._isPlaying = true;
      this._hand = null;
      this._notify();
      if (hand.notifyComplete) this._emitComplete();
      return;
    }
    if (outEl.paused) {
      // Paused while the incoming deck was starting: no fade.
      inc.el!.pause();
      this._hand = null;
      this._notify();
      return;
    }
    this._beginFade(hand, out, inc, outEl);
  }

  private _beginFade(hand: HandOver, out: Deck, inc: Deck, outEl: HTMLAudioElement) {
    const ctx = this._ctx!;
    const t = ctx.currentTime;
    // A start that came late (a slow load) fades over what is left of the
    // outgoing track, so the fade-out ends with it instead of being cut.
    const left = outEl.duration - outEl.currentTime;
    const d = Number.isFinite(left) && left >= 0.1 && left < this._crossfadeDuration ? left : this._crossfadeDuration;
    const { fadeOut, fadeIn } = equalPowerCurves();
    const applyCurve = (node: GainNode | null, curve: Float32Array<ArrayBuffer>, to: number) => {
      if (!node) return;
      const gain = node.gain;
      gain.cancelScheduledValues(t);
      try {
        gain.setValueCurveAtTime(curve, t, d);
      } catch {
        gain.setValueAtTime(curve[0], t);
        gain.linearRampToValueAtTime(to, t + d);
      }
    };
    applyCurve(out.gain, fadeOut, 0);
    applyCurve(inc.gain, fadeIn, 1);
    out.dip = 0;
    hand.phase = 'fading';
    this._activeIdx = hand.inId;
    this._isPlaying = true;
    this._notify();
    const outGen = out.gen;
    hand.cleanup = setTimeout(() => {
      hand.cleanup = null;
      if (this._hand !== hand || this._destroyed) return;
      // The outgoing deck may have been given a new track meanwhile.
      if (outGen === out.gen && this._activeIdx !== out.id) {
        outEl.pause();
        this._setGainNow(out.gain, 0);
      }
      this._hand = null;
      this._notify();
      if (hand.notifyComplete) this._emitComplete();
    }, d * 1000 + CLEANUP_SLACK_MS);
  }

  private _emitComplete(): void {
    for (const cb of [...this._onCrossfadeCompleteListeners]) {
      try {
        cb();
      } catch {
        /* a failing subscriber never stops the engine */
      }
    }
  }

  private _emitStartFailed(failure: StartFailure): void {
    for (const cb of [...this._onStartFailedListeners]) {
      try {
        cb(failure);
      } catch {
        /* a failing subscriber never stops the engine */
      }
    }
  }

  private _buildSnapshot(): EngineSnapshot {
    const el = this._decks[this._activeIdx].el;
    const d = el ? el.duration : 0;
    const state = this._state();
    return Object.freeze({
      state,
      activeIdx: this._activeIdx,
      activeIndex: this._activeIdx === 'a' ? 0 : 1,
      isPlaying: this._isPlaying,
      crossfading: state === 'starting' || state === 'fading',
      currentTime: el ? el.currentTime || 0 : 0,
      duration: Number.isFinite(d) && d > 0 ? d : 0,
      currentTrackUrl: el ? this._sources.file(el) : '',
    });
  }

  private _notify(): void {
    if (this._destroyed) return;
    this._snapshot = this._buildSnapshot();
    for (const cb of [...this._listeners]) {
      try {
        cb();
      } catch {
        /* a failing subscriber never stops the engine */
      }
    }
  }
}
