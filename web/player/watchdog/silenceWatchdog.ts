// The silence watchdog. While the player should be playing it watches its own
// output: the active deck's clock and the master level. Silence inside a track
// is not a fault (the catalog has none longer than half a second), so only a
// clock that stands still, or an output that stays digitally silent, for longer
// than the threshold counts. It then repairs in steps, mildest first, one step
// at a time: resume the audio output, restart the deck where it stands, reload
// the track, skip to the next one. When the music is back the incident (when,
// which track, why, what repaired it, how long it lasted) is handed on.
import type { PlaybackEngine } from '../audio/engine';
import type { SilenceCause, SilenceIncident, SilenceRepair } from './incidents';

/** Below this peak (about −74 dBFS) the output counts as digitally silent. */
export const SILENT_PEAK = 0.0002;
export const DEFAULT_THRESHOLD_MS = 3000;
/** How often the output is read. */
export const SAMPLE_MS = 250;
/** Hidden in the tray the engine reports its position once a second: reading it more often finds nothing new. */
export const HIDDEN_SAMPLE_MS = 1000;
/** How long each repair step is given before the next one is tried. */
export const STEP_MS = 500;
/** A silence on the same track this soon after a repair is the same fault: the next step follows. */
const RELAPSE_MS = 10_000;

export type WatchedEngine = Pick<
  PlaybackEngine,
  'shouldBePlaying' | 'position' | 'outputLevel' | 'resumeOutput' | 'restartActive' | 'reloadActive'
>;

export interface WatchedPlayer {
  engine(): WatchedEngine | null;
  /** The user wants sound: playing, the play gate open, a current track. */
  wantsSound(): boolean;
  /** Whether the level can tell silence from music (false at a volume near 0). */
  levelMeaningful(): boolean;
  currentTrack(): { id: number; title: string } | null;
  /** Gives up on the current track: the list moves on. */
  skip(): void;
}

export interface WatchdogOptions {
  thresholdMs?: number;
  now?: () => number;
  /** The time to the next reading (default SAMPLE_MS). */
  samplePeriodMs?: () => number;
  onIncident: (incident: SilenceIncident) => void;
}

const STEPS: readonly Exclude<SilenceRepair, 'none'>[] = ['resume', 'restart', 'reload', 'skip'];

interface OpenIncident {
  since: number;
  cause: SilenceCause;
  track: { id: number; title: string } | null;
  repair: SilenceRepair;
  steps: number;
  lastStepAt: number;
}

export class SilenceWatchdog {
  private readonly thresholdMs: number;
  private readonly now: () => number;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private lastPos: number | null = null;
  private open: OpenIncident | null = null;
  /** The last incident's end: a silence that comes back soon on the same track goes on from its next step. */
  private lastClosed: { at: number; trackId: number | null; steps: number } | null = null;
  private busy = false;

  constructor(
    private readonly player: WatchedPlayer,
    private readonly options: WatchdogOptions,
  ) {
    this.thresholdMs = options.thresholdMs ?? DEFAULT_THRESHOLD_MS;
    this.now = options.now ?? Date.now;
  }

  start(): () => void {
    if (!this.timer) this.schedule();
    return () => this.stop();
  }

  private schedule(): void {
    this.timer = setTimeout(() => {
      this.sample();
      if (this.timer) this.schedule();
    }, this.options.samplePeriodMs?.() ?? SAMPLE_MS);
  }

  /** Sound is no longer wanted: an open incident ends without a repair that worked, and reading stops. */
  rest(): void {
    this.close(this.now(), 'none');
    this.stop();
  }

  stop(): void {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    this.lastPos = null;
    this.open = null;
  }

  /** One reading of the output; exposed for tests that drive the clock themselves. */
  sample(): void {
    const engine = this.player.engine();
    const now = this.now();
    if (!engine || !this.player.wantsSound() || !engine.shouldBePlaying()) {
      // Sound is no longer wanted: an open incident ends without a repair that worked.
      this.close(now, 'none');
      this.lastPos = null;
      return;
    }
    const pos = engine.position();
    const moving = this.lastPos !== null && Math.abs(pos - this.lastPos) > 0.001;
    this.lastPos = pos;
    const level = this.player.levelMeaningful() ? engine.outputLevel() : Number.NaN;
    const silent = Number.isFinite(level) && level < SILENT_PEAK;
    if (moving && !silent) {
      if (this.open) this.close(now, this.open.repair);
      return;
    }
    if (!this.open) {
      const track = this.player.currentTrack();
      const again = this.lastClosed;
      const relapse = !!again && now - again.at < RELAPSE_MS && again.trackId === (track?.id ?? null);
      this.open = {
        since: now,
        cause: moving ? 'digital-silence' : 'clock-stalled',
        track,
        repair: 'none',
        steps: relapse ? again.steps : 0,
        lastStepAt: 0,
      };
      return;
    }
    const incident = this.open;
    // A clock that stands still is the stronger finding (no output follows from it).
    if (!moving) incident.cause = 'clock-stalled';
    if (now - incident.since < this.thresholdMs || this.busy) return;
    if (incident.lastStepAt && now - incident.lastStepAt < STEP_MS) return;
    const step = STEPS[incident.steps % STEPS.length];
    incident.steps++;
    incident.lastStepAt = now;
    incident.repair = step;
    this.busy = true;
    void this.repair(engine, step).finally(() => {
      this.busy = false;
    });
  }

  private async repair(engine: WatchedEngine, step: Exclude<SilenceRepair, 'none'>): Promise<void> {
    const limit = new Promise<void>((resolve) => setTimeout(resolve, STEP_MS * 2));
    const run = async () => {
      try {
        if (step === 'resume') await engine.resumeOutput();
        else if (step === 'restart') await engine.restartActive();
        else if (step === 'reload') await engine.reloadActive();
        else this.player.skip();
      } catch {
        /* the next step follows */
      }
    };
    await Promise.race([run(), limit]);
  }

  private close(now: number, repair: SilenceRepair): void {
    const incident = this.open;
    this.open = null;
    // Short gaps that never reached the threshold are not incidents.
    if (!incident || !incident.lastStepAt) return;
    this.lastClosed = { at: now, trackId: incident.track?.id ?? null, steps: repair === 'none' ? 0 : incident.steps };
    this.options.onIncident({
      at: incident.since,
      trackId: incident.track?.id ?? null,
      trackTitle: incident.track?.title ?? '',
      cause: incident.cause,
      repair,
      silenceSec: Math.round((now - incident.since) / 100) / 10,
    });
  }
}
