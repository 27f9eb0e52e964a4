// Two-deck crossfade scheduler. One deck is audible (active), the other idle.
// A 25 ms watch tick notices when the active track is about to end, asks the
// controller for the next address, starts it on the idle deck and runs
// equal-power curves over both deck gains on the audio clock; the decks swap
// roles at the start of the fade. Short gain dips hide the clicks of seeks and
// skips: their position/source change waits until the audio clock has really
// rendered the dip (a dip timed on the wall clock can be cancelled before the
// render thread plays it, because the audio clock moves in ~21 ms blocks).

import { deckMedia, type DeckSourceLayer } from './deckMedia';

export type DeckId = 'a' | 'b';

export interface Deck {
  el: HTMLAudioElement | null;
  gain: GainNode | null;
}

export interface EngineSnapshot {
  readonly activeIdx: DeckId;
  readonly activeIndex: 0 | 1;
  readonly isPlaying: boolean;
  readonly crossfading: boolean;
  readonly currentTime: number;
  readonly duration: number;
  readonly currentTrackUrl: string;
}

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
const POLL_MS = 4;

export function equalPowerCurves(points = CURVE_POINTS): { fadeOut: Float32Array; fadeIn: Float32Array } {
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

export interface AudioEngineOptions {
  /** How decks get their source; direct addresses by default. */
  sources?: DeckSourceLayer;
  /** User-agent text (iPad/iPhone/iPod force hard switches). */
  userAgent?: string;
}

export class AudioEngine {
  private _ctx: AudioContext | null;
  private _decks: Record<DeckId, Deck>;
  private _activeIdx: DeckId = 'a';
  private _crossfadeDuration = DEFAULT_CROSSFADE_S;
  private _scheduler: ReturnType<typeof setInterval> | null = null;
  private _crossfading = false;
  private _getNextUrl: (() => string | null | undefined) | null = null;
  private _isPlaying = false;
  private _masterVolume = 1;
  private _isIOS: boolean;
  private _listeners = new Set<() => void>();
  private _snapshot: EngineSnapshot;
  private _onCrossfadeCompleteListeners: Set<() => void> | null = null;

  private _sources: DeckSourceLayer;
  private _destroyed = false;
  private _cleanupTimer: ReturnType<typeof setTimeout> | null = null;
  /** Audio time after which a deck's skip dip has been rendered (0: no dip pending). */
  private _dipSettledAt: Record<DeckId, number> = { a: 0, b: 0 };
  /** Per-deck generation of source changes and seeks, so a newer one wins. */
  private _deckGen: Record<DeckId, number> = { a: 0, b: 0 };
  private _seekGen = 0;

  constructor(
    elA: HTMLAudioElement | null,
    elB: HTMLAudioElement | null,
    ctx?: AudioContext | null,
    gainA?: GainNode | null,
    gainB?: GainNode | null,
    options: AudioEngineOptions = {},
  ) {
    this._ctx = ctx ?? null;
    this._decks = { a: { el: elA, gain: gainA ?? null }, b: { el: elB, gain: gainB ?? null } };
    const ua = options.userAgent ?? (typeof navigator !== 'undefined' ? navigator.userAgent : '');
    this._isIOS = /iPad|iPhone|iPod/.test(ua);
    this._sources = options.sources ?? deckMedia;
    this._snapshot = this._buildSnapshot();
  }

  // -------------------------------------------------------------------------
  // Public operations

  loadAndPlay(url: string): void {
    if (!url) return;
    if (!this._hasGraph()) {
      void this._hardSwitch(url, false);
      return;
    }
    if (this._crossfading) return;
    this._crossfading = true;
    void this._executeCrossfade(url);
  }

  pause(): void {
    this._active().el?.pause();
    this._isPlaying = false;
    this._notify();
  }

  resume(): void {
    this._resumeContext();
    const el = this._active().el;
    if (el) safePlay(el).catch(ignore);
    this._isPlaying = true;
    this._notify();
  }

  /** Click-free seek of the active deck. */
  seek(t: number): void {
    const id = this._activeIdx;
    const deck = this._decks[id];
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

  /** Immediate switch to the address on the other deck, without a crossfade. */
  skipNow(url: string): void {
    if (!url) return;
    this._cancelScheduler();
    this._crossfading = false;
    const pair = this._switchPair();
    if (!pair) return;
    const { outId, inId, out, inc, outEl, inEl } = pair;
    const gen = ++this._deckGen[inId];
    // The outgoing deck dips first; it is paused once the dip has been rendered.
    const settle = this._hasGraph() && !outEl.paused ? this._dip(outId) : 0;
    this._activeIdx = inId;
    this._isPlaying = true;
    void (async () => {
      if (settle) await this._waitAudioTime(settle);
      outEl.pause();
      this._setGainNow(out.gain, 0);
      if (gen !== this._deckGen[inId] || this._destroyed) return;
      try {
        if (!(await this._sources.assign(inEl, url))) return;
      } catch {
        return;
      }
      inEl.currentTime = 0;
      this._setGainNow(inc.gain, 1);
      safePlay(inEl).catch(ignore);
      this._notify();
    })();
    this._startScheduler();
    this._notify();
  }

  /** Fast fade-out of the active deck before a manual skip. */
  applySkipRamp(): void {
    if (!this._hasGraph()) return;
    this._dip(this._activeIdx);
  }

  /**
   * Gives a deck a new track: waits until any dip on it has been rendered (and
   * dips it first when it is audible), sets the source, then restores full
   * level for the new track. Resolves to false when superseded.
   */
  async assignSource(idx: 0 | 1 | DeckId, url: string): Promise<boolean> {
    const id: DeckId = idx === 0 || idx === 'a' ? 'a' : 'b';
    const deck = this._decks[id];
    const el = deck.el;
    if (!el) return false;
    const gen = ++this._deckGen[id];
    if (id === this._activeIdx) this._seekGen++; // a pending seek of the old track is moot
    if (this._hasGraph() && deck.gain && !el.paused && !this._dipSettledAt[id]) this._dip(id);
    const settle = this._dipSettledAt[id];
    if (settle && !el.paused) await this._waitAudioTime(settle);
    if (gen !== this._deckGen[id] || this._destroyed) return false;
    // Silence the old track before its source goes, so nothing is cut mid-wave.
    if (!el.paused) el.pause();
    if (!(await this._sources.assign(el, url))) return false;
    if (gen !== this._deckGen[id] || this._destroyed) return false;
    this._dipSettledAt[id] = 0;
    if (id === this._activeIdx) this._setGainNow(deck.gain, 1);
    this._notify();
    return true;
  }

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

  scheduleCrossfadeToCb(cb: (() => string | null | undefined) | null): void {
    this._getNextUrl = cb;
  }

  startScheduler(): void {
    this._startScheduler();
  }

  stopScheduler(): void {
    this._cancelScheduler();
  }

  subscribe(cb: () => void): () => void {
    this._listeners.add(cb);
    return () => {
      this._listeners.delete(cb);
    };
  }

  getSnapshot = (): EngineSnapshot => this._snapshot;

  destroy(): void {
    this._destroyed = true;
    this._cancelScheduler();
    if (this._cleanupTimer) clearTimeout(this._cleanupTimer);
    this._cleanupTimer = null;
    this._listeners.clear();
    this._onCrossfadeCompleteListeners?.clear();
    this._getNextUrl = null;
    this._snapshot = this._buildSnapshot();
  }

  onCrossfadeComplete(cb: () => void): () => void {
    if (!this._onCrossfadeCompleteListeners) this._onCrossfadeCompleteListeners = new Set();
    this._onCrossfadeCompleteListeners.add(cb);
    return () => {
      this._onCrossfadeCompleteListeners?.delete(cb);
    };
  }

  startCrossfadeTo(url: string): void {
    this.loadAndPlay(url);
  }

  /** The element of a deck (0/`a` or 1/`b`). */
  deckElement(idx: 0 | 1 | DeckId): HTMLAudioElement | null {
    return this._decks[idx === 0 || idx === 'a' ? 'a' : 'b'].el;
  }

  // -------------------------------------------------------------------------
  // Internals

  private _active(): Deck {
    return this._decks[this._activeIdx];
  }

  /** The active deck (out) and the other one (in), or null when either has no element. */
  private _switchPair() {
    const outId = this._activeIdx;
    const inId = other(outId);
    const out = this._decks[outId];
    const inc = this._decks[inId];
    if (!out.el || !inc.el) return null;
    return { outId, inId, out, inc, outEl: out.el, inEl: inc.el };
  }

  private _hasGraph(): boolean {
    return !!this._ctx && !this._isIOS;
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

  /** Starts the skip dip on a deck; returns the audio time by which it has been rendered. */
  private _dip(id: DeckId): number {
    const ctx = this._ctx;
    const node = this._decks[id].gain;
    if (!ctx || !node) return 0;
    const gain = node.gain;
    const t0 = ctx.currentTime;
    gain.cancelScheduledValues(t0);
    gain.setTargetAtTime(SILENCE, t0, SKIP_RAMP_S / 3);
    const settled = t0 + SKIP_RAMP_S + this._quantum();
    this._dipSettledAt[id] = settled;
    return settled;
  }

  /** Resolves once the audio clock has passed `target` (at once when the clock is not running). */
  private _waitAudioTime(target: number): Promise<void> {
    const ctx = this._ctx;
    return new Promise((resolve) => {
      if (!ctx) return resolve();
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

  private _startScheduler(): void {
    if (this._scheduler || this._destroyed) return;
    this._scheduler = setInterval(() => this._tick(), SCHEDULER_MS);
  }

  private _cancelScheduler(): void {
    if (this._scheduler) clearInterval(this._scheduler);
    this._scheduler = null;
  }

  private _tick(): void {
    if (this._crossfading) return;
    const el = this._active().el;
    if (!el) return;
    const d = el.duration;
    if (!Number.isFinite(d) || d <= 0 || el.paused) return;
    const remaining = d - el.currentTime;
    if (!(remaining > 0 && remaining <= this._crossfadeDuration + TRIGGER_MARGIN_S)) return;
    const url = this._getNextUrl?.();
    if (!url) return;
    this._crossfading = true;
    void this._executeCrossfade(url);
  }

  private async _hardSwitch(url: string, notifyComplete: boolean): Promise<void> {
    const pair = this._switchPair();
    if (!pair) {
      this._crossfading = false;
      return;
    }
    const { inId, outEl, inEl } = pair;
    outEl.pause();
    const gen = ++this._deckGen[inId];
    this._activeIdx = inId;
    try {
      if (!(await this._sources.assign(inEl, url))) return;
    } catch {
      /* the controller reports start failures */
    }
    if (gen !== this._deckGen[inId] || this._destroyed) return;
    inEl.currentTime = 0;
    safePlay(inEl).catch(ignore);
    this._crossfading = false;
    this._isPlaying = true;
    this._notify();
    if (notifyComplete) this._onCrossfadeComplete();
  }

  private async _executeCrossfade(url: string): Promise<void> {
    if (!this._hasGraph()) {
      await this._hardSwitch(url, true);
      return;
    }
    const pair = this._switchPair();
    if (!pair) {
      this._crossfading = false;
      return;
    }
    const { outId, inId, out, inc, outEl, inEl } = pair;
    const ctx = this._ctx!;
    this._resumeContext();
    const gen = ++this._deckGen[inId];
    const fail = (e: unknown) => {
      if (gen !== this._deckGen[inId] || this._destroyed) return;
      if (errName(e) !== 'AbortError') console.warn('[AudioEngine] crossfade play() failed:', errMessage(e));
      this._crossfading = false;
      this._notify();
    };
    try {
      // Always a fresh load just before the start (an element that sat loaded
      // and paused may stall when started during the other deck's playback).
      if (!(await this._sources.assign(inEl, url))) return;
      if (gen !== this._deckGen[inId] || this._destroyed) return;
      this._setGainNow(inc.gain, 0);
      this._dipSettledAt[inId] = 0;
      inEl.currentTime = 0;
    } catch (e) {
      fail(e);
      return;
    }
    let started: Promise<void>;
    try {
      started = Promise.resolve(inEl.play());
    } catch (e) {
      fail(e);
      return;
    }
    started.then(() => {
      if (gen !== this._deckGen[inId] || this._destroyed) return;
      if (outEl.ended && this._activeIdx === outId) {
        // The outgoing track ran out while the incoming one was starting (a slow
        // load): hand over at once, at full level, and report it as done.
        this._setGainNow(out.gain, 0);
        this._setGainNow(inc.gain, 1);
        this._activeIdx = inId;
        this._isPlaying = true;
        this._crossfading = false;
        this._notify();
        this._onCrossfadeComplete();
        return;
      }
      if (outEl.paused || this._activeIdx !== outId) {
        // Paused (or switched) while the incoming deck was starting: no fade.
        inEl.pause();
        this._crossfading = false;
        this._notify();
        return;
      }
      this._beginFade(ctx, out, inc, outEl, outId, inId);
    }, fail);
  }

  private _beginFade(ctx: AudioContext, out: Deck, inc: Deck, outEl: HTMLAudioElement, outId: DeckId, inId: DeckId) {
    const t = ctx.currentTime;
    // A start that came late (a slow load) fades over what is left of the
    // outgoing track, so the fade-out ends with it instead of being cut.
    const left = outEl.duration - outEl.currentTime;
    const d = Number.isFinite(left) && left >= 0.1 && left < this._crossfadeDuration ? left : this._crossfadeDuration;
    const { fadeOut, fadeIn } = equalPowerCurves();
    const applyCurve = (node: GainNode | null, curve: Float32Array, to: number) => {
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
    this._activeIdx = inId;
    this._isPlaying = true;
    this._notify();
    const outGen = this._deckGen[outId];
    this._cleanupTimer = setTimeout(() => {
      this._cleanupTimer = null;
      if (this._destroyed) return;
      // The outgoing deck may have been given a new track meanwhile (a skip).
      if (outGen === this._deckGen[outId] && this._activeIdx !== outId) {
        outEl.pause();
        this._setGainNow(out.gain, 0);
      }
      this._crossfading = false;
      this._notify();
      this._onCrossfadeComplete();
    }, d * 1000 + CLEANUP_SLACK_MS);
  }

  private _onCrossfadeComplete(): void {
    if (!this._onCrossfadeCompleteListeners) return;
    for (const cb of [...this._onCrossfadeCompleteListeners]) {
      try {
        cb();
      } catch {
        /* a failing subscriber never stops the engine */
      }
    }
  }

  private _buildSnapshot(): EngineSnapshot {
    const el = this._decks[this._activeIdx].el;
    const d = el ? el.duration : 0;
    return Object.freeze({
      activeIdx: this._activeIdx,
      activeIndex: this._activeIdx === 'a' ? 0 : 1,
      isPlaying: this._isPlaying,
      crossfading: this._crossfading,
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
