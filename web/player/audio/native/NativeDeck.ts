// A deck whose sound the host plays. It stands where the player expects a
// media element: the same few fields (position, length, paused, ended, the
// logical `file`), play() and pause(), and the media events the player listens
// to (timeupdate, loadedmetadata, seeked, ended, error). The engine feeds it
// with the host's events; setting `currentTime` asks the engine for a seek.
import type { NativeDeckIndex } from '@/desktop';

export interface NativeDeckDriver {
  playDeck(deck: NativeDeck): Promise<void>;
  pauseDeck(deck: NativeDeck): void;
  seekDeck(deck: NativeDeck, seconds: number): void;
}

export class NativeDeck extends EventTarget {
  readonly index: NativeDeckIndex;
  readonly dataset: { file?: string; deck?: string };
  /** Generation of the host's load this deck follows (0: none yet). */
  gen = 0;
  paused = true;
  ended = false;
  volume = 1;
  muted = false;
  playbackRate = 1;
  /** French message of the last failure of this track, or null. */
  error: string | null = null;

  private _driver: NativeDeckDriver | null = null;
  private _position = 0;
  private _positionAt = 0;
  private _duration = NaN;

  constructor(index: NativeDeckIndex) {
    super();
    this.index = index;
    this.dataset = { deck: index === 0 ? 'a' : 'b' };
  }

  attach(driver: NativeDeckDriver | null): void {
    this._driver = driver;
  }

  /** The position, moved on between the host's reports while playing. */
  get currentTime(): number {
    if (this.paused || !this._positionAt) return this._position;
    const moved = (performance.now() - this._positionAt) / 1000;
    const t = this._position + Math.min(moved, 1);
    return Number.isFinite(this._duration) ? Math.min(t, this._duration) : t;
  }

  /** The position the host last reported (no interpolation: it stands still when the host's clock does). */
  get reportedTime(): number {
    return this._position;
  }

  set currentTime(t: number) {
    if (!Number.isFinite(t)) return;
    this.report(Math.max(0, t));
    this._driver?.seekDeck(this, Math.max(0, t));
  }

  get duration(): number {
    return this._duration;
  }

  /** A position report of the host. */
  report(position: number, duration?: number): void {
    this._position = position;
    this._positionAt = performance.now();
    if (duration !== undefined && duration > 0) this._duration = duration;
  }

  /** A new track: nothing known of it yet. */
  reset(file: string): void {
    this.dataset.file = file;
    this.error = null;
    this.ended = false;
    this.paused = true;
    this._position = 0;
    this._positionAt = 0;
    this._duration = NaN;
  }

  play(): Promise<void> {
    return this._driver ? this._driver.playDeck(this) : Promise.resolve();
  }

  pause(): void {
    this._driver?.pauseDeck(this);
  }

  getAttribute(name: string): string | null {
    return name === 'src' ? this.dataset.file || null : null;
  }

  removeAttribute(): void {}

  load(): void {}

  emit(type: string): void {
    this.dispatchEvent(new Event(type));
  }
}
