// State of the player controller that its views share: the play queue and the
// server's smart pick (in memory), the playback and repeat modes (kept across
// restarts under tunevara:player-modes, so a shop in smart mode comes back in
// smart mode), and the controller's operations (registered by the mounted player).
import { z } from 'zod';
import { createPersistedStore, removeKey } from '@/shared/persistence';
import { field } from '@/shared/stored-schema';
import { KEY_PLAYER_MODES } from '@/shared/storage-keys';
import type { Track } from '@/catalog';
import { onSignedOut } from '@/shared/session-events';
import { NEXT_MODE, NEXT_REPEAT, type PlaybackMode, type RepeatMode, type ScheduledSlot } from './rules';

export interface ControllerOps {
  playNext: (reason: 'manual' | 'end') => void;
  playPrev: () => void;
  seekRelative: (delta: number) => void;
  /** Moves the active deck to t seconds (click-free). */
  seekTo: (t: number) => void;
  cycleMode: () => void;
  cycleRepeat: () => void;
  /** Fades the music out, then pauses (the schedule's silent hours). */
  fadeOutAndPause: () => void;
}

export interface ControllerState {
  queue: Track[];
  mode: PlaybackMode;
  repeat: RepeatMode;
  serverPick: Track | null;
  /** The schedule slot whose list plays (in memory: an armed schedule starts its slot again at start-up). */
  slot: ScheduledSlot<Track> | null;
  ops: ControllerOps | null;
  setQueue: (q: Track[] | ((prev: Track[]) => Track[])) => void;
}

const oneOf = <T extends string>(known: Record<string, unknown>) =>
  z.string().refine((value) => Object.hasOwn(known, value)) as unknown as z.ZodType<T>;

/** The stored modes, each checked: an unknown value keeps the default. */
const storedModes = z.object({
  mode: field(oneOf<PlaybackMode>(NEXT_MODE)),
  repeat: field(oneOf<RepeatMode>(NEXT_REPEAT)),
}) as z.ZodType<Partial<ControllerState>>;

export const useControllerStore = createPersistedStore<ControllerState, Pick<ControllerState, 'mode' | 'repeat'>>(
  {
    key: KEY_PLAYER_MODES,
    logPrefix: '[useControllerStore]',
    partialize: (s) => ({ mode: s.mode, repeat: s.repeat }),
    schema: storedModes,
    crossWindow: false,
  },
  (set) => ({
    queue: [],
    mode: 'sequential',
    repeat: 'off',
    serverPick: null,
    slot: null,
    ops: null,
    setQueue: (q) => set((s) => ({ queue: typeof q === 'function' ? q(s.queue) : q })),
  }),
);

/** A new player: the queue and the server's pick start empty; the modes (and a slot started before it mounted) stay. */
export function resetSession(): void {
  useControllerStore.setState({ queue: [], serverPick: null });
}

/** Sign-out: back to a fresh controller, modes included, and the stored modes forgotten. */
export function resetController(): void {
  useControllerStore.setState({ queue: [], mode: 'sequential', repeat: 'off', serverPick: null, slot: null });
  removeKey(KEY_PLAYER_MODES);
}

onSignedOut(resetController);
