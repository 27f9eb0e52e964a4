// The engine of the desktop host's native audio: the same public face as the
// Web Audio `AudioEngine`, with the host doing the sound. The host decides the
// timing: the page hands it the next track ahead of time (the controller's
// peek), the host starts the crossfade itself when the outgoing track reaches
// "length − crossfade" on its audio clock, and reports it. Fades therefore never
// wait on page timers, and a hidden window changes nothing.
//
// Every host event carries the deck and a generation number; an event of a
// track the deck no longer holds is dropped.
import {
  AUDIO_EVENTS,
  listenAudioEvents,
  nativeAudio,
  type AudioEventName,
  type AudioEventPayload,
  type NativeAudioCommands,
  type NativeDeckIndex,
  type UnlistenFn,
} from '@/desktop';
import { DEFAULT_CROSSFADE_S, MIN_CROSSFADE_S, type DeckId, type EngineSnapshot, type StartOutcome } from '../AudioEngine';
import { NativeDeck, type NativeDeckDriver } from './NativeDeck';
import { followNativeOutput } from './nativeOutput';

/** How long before the crossfade window the next track is handed to the host (it prepares it meanwhile). */
export const ARM_LEAD_S = 15;
/** While the page is hidden, position reports reach the player this rarely (the saved position still follows). */
export const HIDDEN_REPORT_MS = 10_000;

type Listen = (handler: (name: AudioEventName, payload: AudioEventPayload) => void) => Promise<UnlistenFn>;

export interface NativeAudioEngineOptions {
  commands?: NativeAudioCommands;
  listen?: Listen;
  isHidden?: () => boolean;
  /** Gives the remembered output device to the host and follows its loss (on by default). */
  followOutput?: boolean;
}

const ids: DeckId[] = ['a', 'b'];
const idOf = (i: NativeDeckIndex): DeckId => ids[i];
const indexOf = (id: DeckId): NativeDeckIndex => (id === 'a' ? 0 : 1);
const ignore = () => {};

class NativeAudioError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'NativeAudioError';
  }
}

interface PendingPlay {
  gen: number;
  resolve: () => void;
  reject: (e: Error) => void;
}

export class NativeAudioEngine implements NativeDeckDriver {
  private _decks: Record<DeckId, NativeDeck>;
  private _activeIdx: DeckId = 'a';
  private _crossfadeDuration = DEFAULT_CROSSFADE_S;
  private _crossfading = false;
  /** Generation of the incoming track whose hand-over the controller settled itself (no completion notice). */
  private _settledGen: number | null = null;
  private _watching = false;
  private _getNextUrl: (() => string | null | undefined) | null = null;
  private _armed: string | null = null;
  private _isPlaying = false;
  /** The host's sound output is away: tracks wait where they stand, nothing is silent by fault. */
  private _outputMissing = false;
  private _listeners = new Set<() => void>();
  private _onCrossfadeCompleteListeners = new Set<() => void>();
  private _snapshot: EngineSnapshot;
  private _destroyed = false;
  private _unlisten: UnlistenFn | null = null;
  private _stopOutput: (() => void) | null = null;
  private _commands: NativeAudioCommands;
  private _isHidden: () => boolean;
  private _lastHiddenReport = 0;
  /** Loads awaiting the host's answer, per deck; their events wait meanwhile. */
  private _loading: Record<DeckId, number> = { a: 0, b: 0 };
  private _held: Record<DeckId, [AudioEventName, AudioEventPayload][]> = { a: [], b: [] };
  private _plays: Record<DeckId, PendingPlay[]> = { a: [], b: [] };

  constructor(a: NativeDeck, b: NativeDeck, options: NativeAudioEngineOptions = {}) {
    this._decks = { a, b };
    a.attach(this);
    b.attach(this);
    this._commands = options.commands ?? nativeAudio;
    this._isHidden = options.isHidden ?? (() => typeof document !== 'undefined' && document.hidden);
    this._snapshot = this._buildSnapshot();
    if (options.followOutput ?? !options.commands) this._stopOutput = followNativeOutput();
    const listen = options.listen ?? listenAudioEvents;
    listen((name, payload) => this._onHostEvent(name, payload)).then(
      (off) => {
        if (this._destroyed) off();
        else this._unlisten = off;
      },
      (e) => console.warn('[NativeAudioEngine] host events unavailable:', e),
    );
  }

  // -------------------------------------------------------------------------
  // The engine's public operations (those of AudioEngine)

  loadAndPlay(url: string): void {
    this.skipNow(url);
  }

  startCrossfadeTo(url: string): void {
    this.loadAndPlay(url);
  }

  pause(): void {
    this.pauseDeck(this._active());
  }

  resume(): void {
    this.playDeck(this._active()).catch(ignore);
  }

  seek(t: number): void {
    if (!Number.isFinite(t)) return;
    this._active().currentTime = Math.max(0, t);
  }

  /** Immediate switch to the address on the other deck. */
  skipNow(url: string): void {
    if (!url) return;
    const inId = this._other(this._activeIdx);
    this._activeIdx = inId;
    this._isPlaying = true;
    void this.assignSource(inId, url).then((ok) => {
      if (ok) this.playDeck(this._decks[inId]).catch(ignore);
    });
    this._notify();
  }

  /**
   * The controller moves on during a hand-over. 'commit' (Next reaches the track
   * fading in): the host's fade runs to its end, but its completion no longer
   * advances the list. 'cancel' (Previous, or Next to another track): back to the
   * outgoing track, which the host brings up to full level, while the incoming
   * one dips and stops. Returns whether a hand-over was running.
   */
  settleHandOver(how: 'commit' | 'cancel'): boolean {
    if (!this._crossfading) return false;
    if (how === 'commit') {
      this._settledGen = this._active().gen;
      return true;
    }
    const incoming = this._active();
    const outId = this._other(this._activeIdx);
    this._crossfading = false;
    this._activeIdx = outId;
    this._armed = null; // the next track is handed over again
    incoming.paused = true;
    this._decks[outId].paused = false;
    this._isPlaying = true;
    this._commands.cancelFade().catch(ignore);
    this._notify();
    return true;
  }

  applySkipRamp(): void {
    this._commands.skip().catch(ignore);
  }

  /** Gives a deck a new track (the host dips an audible deck first). Resolves to false when superseded. */
  async assignSource(idx: 0 | 1 | DeckId, url: string): Promise<boolean> {
    const id: DeckId = idx === 0 || idx === 'a' ? 'a' : idx === 1 || idx === 'b' ? 'b' : 'a';
    const deck = this._decks[id];
    this._rejectPlays(id, null);
    deck.reset(url);
    if (!url) {
      if (deck.gen) this._commands.pause(deck.index).catch(ignore);
      this._notify();
      return true;
    }
    this._loading[id]++;
    try {
      const tag = await this._commands.load(deck.index, url, 0, false);
      if (typeof tag?.gen === 'number') deck.gen = Math.max(deck.gen, tag.gen);
    } catch (e) {
      deck.error = e instanceof Error ? e.message : String(e);
      return false;
    } finally {
      this._loading[id]--;
      // Held events reach the deck after the caller has had its turn to listen.
      setTimeout(() => this._releaseHeld(id), 0);
    }
    if (this._destroyed || deck.dataset.file !== url) return false;
    this._notify();
    return true;
  }

  setCrossfadeDuration(s: number): void {
    this._crossfadeDuration =
      typeof s === 'number' && Number.isFinite(s) && s > 0 ? Math.max(MIN_CROSSFADE_S, s) : DEFAULT_CROSSFADE_S;
    this._commands.setCrossfade(this._crossfadeDuration).catch(ignore);
  }

  get crossfadeDuration(): number {
    return this._crossfadeDuration;
  }

  setVolume(v: number): void {
    if (typeof v !== 'number' || Number.isNaN(v)) return;
    this._commands.setVolume(Math.min(1, Math.max(0, v))).catch(ignore);
  }

  scheduleCrossfadeToCb(cb: (() => string | null | undefined) | null): void {
    this._getNextUrl = cb;
  }

  startScheduler(): void {
    this._watching = true;
    this._armNext();
  }

  stopScheduler(): void {
    this._watching = false;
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
    this._watching = false;
    this._unlisten?.();
    this._unlisten = null;
    this._stopOutput?.();
    this._stopOutput = null;
    this._listeners.clear();
    this._onCrossfadeCompleteListeners.clear();
    this._getNextUrl = null;
    for (const id of ids) {
      this._rejectPlays(id, null);
      this._decks[id].attach(null);
    }
  }

  onCrossfadeComplete(cb: () => void): () => void {
    this._onCrossfadeCompleteListeners.add(cb);
    return () => {
      this._onCrossfadeCompleteListeners.delete(cb);
    };
  }

  deckElement(idx: 0 | 1 | DeckId): HTMLAudioElement | null {
    // The player reads decks through the media-element fields NativeDeck offers.
    return this._decks[idx === 0 || idx === 'a' ? 'a' : 'b'] as unknown as HTMLAudioElement;
  }

  // -------------------------------------------------------------------------
  // What the silence watchdog reads, and its repairs. The host's level meter is
  // not relayed to the page, so here the watchdog follows the deck's clock,
  // which stands still (after at most a second of interpolation) when the
  // host's position reports stop moving.

  shouldBePlaying(): boolean {
    // While the host's output is away, silence is expected: the host brings it back itself.
    return this._isPlaying && !this._destroyed && !this._outputMissing;
  }

  /** Whether the host's sound output is away (the sound server stopped, no sink connects). */
  outputMissing(): boolean {
    return this._outputMissing;
  }

  position(): number {
    return this._active().reportedTime || 0;
  }

  outputLevel(): number {
    return Number.NaN;
  }

  /** Asks the host to play the active deck again (a pipeline paused behind the player's back). */
  async resumeOutput(): Promise<void> {
    const deck = this._active();
    if (deck.dataset.file) await this._commands.play(deck.index).catch(ignore);
  }

  async restartActive(): Promise<StartOutcome> {
    const deck = this._active();
    if (!deck.dataset.file) return 'failed';
    await this._commands.seek(deck.index, deck.currentTime || 0).catch(ignore);
    deck.paused = true; // so that playDeck tells the host again
    return this.playDeck(deck).then(
      () => 'started',
      () => 'failed',
    );
  }

  async reloadActive(): Promise<StartOutcome> {
    const deck = this._active();
    const url = deck.dataset.file;
    if (!url) return 'failed';
    const at = deck.currentTime || 0;
    if (!(await this.assignSource(this._activeIdx, url))) return 'failed';
    if (at > 0) await this._commands.seek(deck.index, at).catch(ignore);
    return this.playDeck(deck).then(
      () => 'started',
      () => 'failed',
    );
  }

  // -------------------------------------------------------------------------
  // What the decks ask for

  playDeck(deck: NativeDeck): Promise<void> {
    const id = idOf(deck.index);
    if (!deck.dataset.file) return Promise.resolve();
    if (deck.error) {
      // A track that failed while paused (a restored track whose file is gone):
      // asked to play, the player moves on, as at the end of a track.
      if (id === this._activeIdx && !deck.ended) {
        deck.ended = true;
        setTimeout(() => {
          if (!this._destroyed && deck.error && deck.ended) deck.emit('ended');
        }, 0);
      }
      return Promise.reject(new NativeAudioError(deck.error));
    }
    if (id === this._activeIdx) this._isPlaying = true;
    const wasPaused = deck.paused;
    deck.paused = false;
    deck.ended = false;
    if (wasPaused) deck.report(deck.currentTime);
    this._notify();
    const started = new Promise<void>((resolve, reject) => {
      if (!Number.isFinite(deck.duration)) this._plays[id].push({ gen: deck.gen, resolve, reject });
      else resolve();
    });
    this._commands.play(deck.index).catch((e) => this._rejectPlays(id, e instanceof Error ? e : new Error(String(e))));
    this._armNext();
    return started;
  }

  pauseDeck(deck: NativeDeck): void {
    if (idOf(deck.index) === this._activeIdx) this._isPlaying = false;
    if (deck.paused) return;
    deck.report(deck.currentTime);
    deck.paused = true;
    this._commands.pause(deck.index).catch(ignore);
    this._notify();
  }

  seekDeck(deck: NativeDeck, seconds: number): void {
    if (!deck.dataset.file) return;
    this._commands.seek(deck.index, seconds).then(
      () => deck.emit('seeked'),
      ignore,
    );
    this._notify();
  }

  // -------------------------------------------------------------------------
  // Host events

  private _onHostEvent(name: AudioEventName, p: AudioEventPayload): void {
    if (this._destroyed) return;
    if (name === AUDIO_EVENTS.outputLost || name === AUDIO_EVENTS.outputRestored) {
      this._outputMissing = name === AUDIO_EVENTS.outputLost;
      this._notify();
      return;
    }
    if (p.deck !== 0 && p.deck !== 1) return;
    const id = idOf(p.deck);
    if (this._loading[id] > 0 && name !== AUDIO_EVENTS.crossfadeCompleted) {
      this._held[id].push([name, p]);
      return;
    }
    this._apply(name, p);
  }

  private _releaseHeld(id: DeckId): void {
    if (this._loading[id] > 0) return;
    const held = this._held[id];
    this._held[id] = [];
    for (const [name, p] of held) this._apply(name, p);
  }

  private _apply(name: AudioEventName, p: AudioEventPayload): void {
    const id = idOf(p.deck as NativeDeckIndex);
    const deck = this._decks[id];
    const gen = typeof p.gen === 'number' ? p.gen : 0;
    switch (name) {
      case AUDIO_EVENTS.crossfadeStarted:
        return this._crossfadeStarted(id, gen, p);
      case AUDIO_EVENTS.crossfadeCompleted:
        return this._crossfadeCompleted(p);
    }
    if (gen < deck.gen) return; // a track this deck no longer holds
    deck.gen = gen;
    switch (name) {
      case AUDIO_EVENTS.loaded:
        deck.report(deck.currentTime, Number(p.duration) || undefined);
        this._settlePlays(id, null);
        deck.emit('loadedmetadata');
        this._notify();
        break;
      case AUDIO_EVENTS.position:
        this._position(deck, p);
        break;
      case AUDIO_EVENTS.ended:
        deck.report(Number.isFinite(deck.duration) ? deck.duration : deck.currentTime);
        deck.ended = true;
        deck.paused = true;
        if (id === this._activeIdx) this._isPlaying = false;
        this._notify();
        deck.emit('ended');
        break;
      case AUDIO_EVENTS.error:
        this._error(deck, String(p.message ?? 'Erreur audio'));
        break;
    }
  }

  private _position(deck: NativeDeck, p: AudioEventPayload): void {
    const position = Number(p.position);
    if (!Number.isFinite(position)) return;
    deck.report(position, Number(p.duration) || undefined);
    if (p.playing === false && !deck.paused) deck.paused = true;
    // Playing again after a pause the page did not ask for (the watchdog's repair):
    // the deck follows, so the next track is handed over again.
    if (p.playing === true && deck.paused && deck === this._active() && this._isPlaying) deck.paused = false;
    this._armNext();
    // A hidden window draws nothing: the player hears of the position rarely.
    if (this._isHidden()) {
      const now = Date.now();
      if (now - this._lastHiddenReport < HIDDEN_REPORT_MS) return;
      this._lastHiddenReport = now;
    }
    deck.emit('timeupdate');
  }

  private _error(deck: NativeDeck, message: string): void {
    const id = idOf(deck.index);
    deck.error = message;
    console.warn('[NativeAudioEngine]', message);
    const wanted = !deck.paused || this._plays[id].length > 0;
    this._rejectPlays(id, new NativeAudioError(message));
    deck.paused = true;
    deck.emit('error');
    if (id !== this._activeIdx) {
      // The next track is broken: the current one plays to its end.
      return;
    }
    this._notify();
    if (wanted) {
      // The player moves on, as at the end of a track.
      deck.ended = true;
      deck.emit('ended');
    }
  }

  private _crossfadeStarted(id: DeckId, gen: number, p: AudioEventPayload): void {
    const deck = this._decks[id];
    deck.reset(typeof p.address === 'string' && p.address ? p.address : (this._armed ?? ''));
    deck.gen = Math.max(deck.gen, gen);
    deck.paused = false;
    deck.report(0, Number(p.duration) || undefined);
    this._armed = null;
    this._activeIdx = id;
    this._crossfading = true;
    this._isPlaying = true;
    this._notify();
    deck.emit('loadedmetadata');
  }

  private _crossfadeCompleted(p: AudioEventPayload): void {
    const out = this._decks[idOf(p.deck as NativeDeckIndex)];
    const active = this._active();
    if (out !== active) out.paused = true;
    this._crossfading = false;
    this._notify();
    // A track the user already skipped to supersedes the hand-over, and one the
    // controller settled itself has already moved the list on.
    if (typeof p.activeGen === 'number' && p.activeGen !== active.gen) return;
    const settled = this._settledGen;
    this._settledGen = null;
    if (settled !== null && settled === active.gen) return;
    for (const cb of [...this._onCrossfadeCompleteListeners]) {
      try {
        cb();
      } catch {
        /* a failing subscriber never stops the engine */
      }
    }
  }

  // -------------------------------------------------------------------------
  // Internals

  /** Hands the controller's next track to the host once the end is near. */
  private _armNext(): void {
    if (!this._watching || this._crossfading || !this._getNextUrl) return;
    const deck = this._active();
    const d = deck.duration;
    if (deck.paused || !Number.isFinite(d) || d <= 0) return;
    if (d - deck.currentTime > this._crossfadeDuration + ARM_LEAD_S) return;
    const next = this._getNextUrl() || null;
    if (next === this._armed) return;
    this._armed = next;
    this._commands.arm(next).catch(ignore);
  }

  private _settlePlays(id: DeckId, error: Error | null): void {
    const plays = this._plays[id];
    this._plays[id] = [];
    for (const p of plays) {
      if (error) p.reject(error);
      else p.resolve();
    }
  }

  private _rejectPlays(id: DeckId, error: Error | null): void {
    // A play superseded by a new track settles quietly, like an aborted media play().
    const abort = Object.assign(new Error('remplacée'), { name: 'AbortError' });
    this._settlePlays(id, error ?? abort);
  }

  private _active(): NativeDeck {
    return this._decks[this._activeIdx];
  }

  private _other(id: DeckId): DeckId {
    return id === 'a' ? 'b' : 'a';
  }

  private _buildSnapshot(): EngineSnapshot {
    const deck = this._active();
    const d = deck.duration;
    return Object.freeze({
      state: this._crossfading ? 'fading' : this._watching ? 'playing' : 'idle',
      activeIdx: this._activeIdx,
      activeIndex: indexOf(this._activeIdx),
      isPlaying: this._isPlaying,
      crossfading: this._crossfading,
      currentTime: deck.currentTime || 0,
      duration: Number.isFinite(d) && d > 0 ? d : 0,
      currentTrackUrl: deck.dataset.file ?? '',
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

/** The two decks of a run with native audio (they stand where the player expects media elements). */
export function createNativeDecks(): { a: HTMLAudioElement; b: HTMLAudioElement } {
  return {
    a: new NativeDeck(0) as unknown as HTMLAudioElement,
    b: new NativeDeck(1) as unknown as HTMLAudioElement,
  };
}
