// In-memory state of the player controller that its views share: the play
// queue, the playback and repeat modes, the server's smart pick, and the
// controller's operations (registered by the mounted player).
import { create } from 'zustand';
import type { Track } from '@/catalog';
import { onSignedOut } from '@/shared/session-events';
import type { PlaybackMode, RepeatMode } from './rules';

export interface ControllerOps {
  playNext: (reason: 'manual' | 'end') => void;
  playPrev: () => void;
  seekRelative: (delta: number) => void;
  /** Moves the active deck to t seconds (click-free). */
  seekTo: (t: number) => void;
  cycleMode: () => void;
  cycleRepeat: () => void;
}

export interface ControllerState {
  queue: Track[];
  mode: PlaybackMode;
  repeat: RepeatMode;
  serverPick: Track | null;
  ops: ControllerOps | null;
  setQueue: (q: Track[] | ((prev: Track[]) => Track[])) => void;
}

export const useControllerStore = create<ControllerState>()((set) => ({
  queue: [],
  mode: 'sequential',
  repeat: 'off',
  serverPick: null,
  ops: null,
  setQueue: (q) => set((s) => ({ queue: typeof q === 'function' ? q(s.queue) : q })),
}));

/** Back to a fresh controller (a new player, or sign-out). */
export function resetController(): void {
  useControllerStore.setState({ queue: [], mode: 'sequential', repeat: 'off', serverPick: null });
}

onSignedOut(resetController);
