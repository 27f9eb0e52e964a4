// What the player offers the screens: its state and its actions, in two contexts so
// that a component using only the actions does not re-render at each position report.
import { createContext, useContext } from 'react';
import type { Track } from '@/catalog';
import type { PlayHistoryEntry } from './store/playHistory';
import type { PlayerFields } from './store/playerStore';

/** The store's fields (but the login-resume flag), the queue, the history and the likes. */
export interface PlayerStateValue extends Omit<PlayerFields, 'wasPlaying'> {
  queue: Track[];
  history: PlayHistoryEntry[];
  recentlyPlayed: Track[];
  liked: ReadonlySet<number | string>;
  isLiked: (trackId: number) => boolean;
}

export type Slot = { current: HTMLAudioElement | null };

export interface PlayerActionsValue {
  playTrack: (track: Track, list?: Track[] | null, index?: number) => void;
  setIsPlaying: (playing: boolean | ((prev: boolean) => boolean)) => void;
  setTrackIndex: (i: number) => void;
  setPlaylist: (list: Track[]) => void;
  seek: (t: number) => void;
  setVolume: (v: number | ((prev: number) => number)) => void;
  registerAudioRef: (slot: Slot) => void;
  handleTimeUpdate: (t: number, d: number) => void;
  toggleLike: (trackId: number) => void;
  setQueue: (q: Track[]) => void;
  removeFromQueue: (trackId: number) => void;
  clearQueue: () => void;
  addToQueue: (track: Track) => void;
  addToQueueEnd: (track: Track) => void;
  popQueue: () => void;
  activeAudioElementRef: Slot;
  // Conveniences for screens
  togglePlay: () => void;
  next: () => void;
  previous: () => void;
  playPlaylist: (tracks: Track[], index?: number) => void;
}

export const StateContext = createContext<PlayerStateValue | null>(null);
export const ActionsContext = createContext<PlayerActionsValue | null>(null);

export function usePlayerState(): PlayerStateValue {
  const v = useContext(StateContext);
  if (!v) throw new Error('usePlayerState must be inside PlayerProvider');
  return v;
}

export function usePlayerActions(): PlayerActionsValue {
  const v = useContext(ActionsContext);
  if (!v) throw new Error('usePlayerActions must be inside PlayerProvider');
  return v;
}

export function usePlayer(): PlayerStateValue & PlayerActionsValue {
  return { ...usePlayerState(), ...usePlayerActions() };
}
