// The player store: what plays, from which list, where, and how loud. Persisted
// under tunevara:player as `{ state, version: 0 }` (every field but isPlaying and
// duration). It normalises itself as soon as it is loaded, before the first
// screen is drawn: never playing at start, index inside the list, current track
// taken from the list at that index.
import { z } from 'zod';
import { createPersistedStore, isPlainObject, removeKey } from '@/shared/persistence';
import { checkedBy, field, finiteNumber, listOf } from '@/shared/stored-schema';
import { onSignedOut } from '@/shared/session-events';
import { KEY_PLAYER } from '@/shared/storage-keys';
import { catalogTracks, type Track } from '@/catalog';
import { settingsStore } from '@/settings/settings-store';

export type { Track };

export interface PlayerFields {
  currentTrack: Track | null;
  isPlaying: boolean;
  playlist: Track[];
  currentTrackIndex: number;
  currentTime: number;
  duration: number;
  volume: number;
  /** Whether sound was wanted when the app last ran (login starts resume from it). */
  wasPlaying: boolean;
}

type ValueOrFn<T> = T | ((prev: T) => T);

export interface PlayerState extends PlayerFields {
  setCurrentTrack: (track: Track | null) => void;
  setIsPlaying: (playing: ValueOrFn<boolean>) => void;
  setPlaylist: (list: Track[]) => void;
  setCurrentTrackIndex: (index: number) => void;
  setCurrentTime: (t: number) => void;
  setDuration: (d: number) => void;
  setVolume: (v: ValueOrFn<number>) => void;
  playTrack: (track: Track, list?: Track[] | null, index?: number) => void;
  resetPlayerStore: () => void;
}

export const PLAYER_DEFAULTS: Readonly<PlayerFields> = Object.freeze({
  currentTrack: null,
  isPlaying: false,
  playlist: [],
  currentTrackIndex: 0,
  currentTime: 0,
  duration: 0,
  volume: 0.7,
  wasPlaying: false,
});

const clampVolume = (v: number) => (Number.isFinite(v) ? Math.min(1, Math.max(0, v)) : 0.7);

/** The volume of a fresh start (nothing stored yet, or after a sign-out): the settings' default volume. */
function freshVolume(): number {
  const v = settingsStore.get().defaultVolume;
  return typeof v === 'number' ? clampVolume(v) : PLAYER_DEFAULTS.volume;
}

/** A stored track record, refreshed from the built-in catalog by id; null when unusable. */
export function reviveTrack(raw: unknown): Track | null {
  if (!isPlainObject(raw) || !Number.isInteger(raw.id)) return null;
  const fromCatalog = catalogTracks.find((t) => t.id === raw.id);
  if (fromCatalog) return fromCatalog;
  return typeof raw.file === 'string' && typeof raw.title === 'string' ? (raw as unknown as Track) : null;
}

const storedTrack = checkedBy((raw) => reviveTrack(raw) ?? undefined, 'not a track');

/** Stored fields checked one by one; the wrong ones keep their defaults. */
const storedPlayer = z.object({
  currentTrack: field(storedTrack.nullable()),
  playlist: field(listOf(storedTrack)),
  currentTrackIndex: field(z.number()),
  currentTime: field(finiteNumber.min(0)),
  volume: field(finiteNumber.transform(clampVolume)),
  wasPlaying: field(z.boolean()),
});

/** The start-up normalisation of a loaded state. */
export function normalizePlayer(s: PlayerFields): Partial<PlayerFields> {
  const patch: Partial<PlayerFields> = { isPlaying: false };
  let index = s.currentTrackIndex;
  if (!s.playlist.length || !Number.isInteger(index) || index < 0 || index >= s.playlist.length) index = 0;
  patch.currentTrackIndex = index;
  if (s.playlist[index]) patch.currentTrack = s.playlist[index];
  return patch;
}

export const usePlayerStore = createPersistedStore<
  PlayerState,
  Pick<PlayerFields, 'currentTrack' | 'playlist' | 'currentTrackIndex' | 'currentTime' | 'volume' | 'wasPlaying'>
>(
  {
    key: KEY_PLAYER,
    logPrefix: '[usePlayerStore]',
    partialize: (s) => ({
      currentTrack: s.currentTrack,
      playlist: s.playlist,
      currentTrackIndex: s.currentTrackIndex,
      currentTime: s.currentTime,
      volume: s.volume,
      wasPlaying: s.wasPlaying,
    }),
    schema: storedPlayer as z.ZodType<Partial<PlayerState>>,
    // Two windows do not share the player: the last writer wins in storage.
    crossWindow: false,
  },
  (set) => ({
    ...PLAYER_DEFAULTS,
    volume: freshVolume(),
    setCurrentTrack: (track) => set({ currentTrack: track }),
    setIsPlaying: (playing) =>
      set((s) => ({ isPlaying: typeof playing === 'function' ? playing(s.isPlaying) : playing })),
    setPlaylist: (list) => set({ playlist: Array.isArray(list) ? list : [] }),
    setCurrentTrackIndex: (index) => set({ currentTrackIndex: index }),
    setCurrentTime: (t) => set({ currentTime: Number.isFinite(t) && t >= 0 ? t : 0 }),
    setDuration: (d) => set({ duration: Number.isFinite(d) && d >= 0 ? d : 0 }),
    setVolume: (v) => set((s) => ({ volume: clampVolume(typeof v === 'function' ? v(s.volume) : v) })),
    playTrack: (track, list, index) => {
      const playlist = Array.isArray(list) && list.length ? list : [track];
      const i = Number.isInteger(index) && index! >= 0 && index! < playlist.length ? index! : 0;
      set({ currentTrack: track, playlist, currentTrackIndex: i, isPlaying: true });
    },
    resetPlayerStore: () => set({ ...PLAYER_DEFAULTS, volume: freshVolume() }),
  }),
);

usePlayerStore.setState(normalizePlayer(usePlayerStore.getState()));

// Remember whether sound is wanted, so a login start can resume what was playing.
usePlayerStore.subscribe((s, prev) => {
  if (s.isPlaying !== prev.isPlaying && s.wasPlaying !== s.isPlaying) usePlayerStore.setState({ wasPlaying: s.isPlaying });
});

/** Moves to index i of the list; the entry there, if any, becomes the current track. */
export function setTrackIndex(i: number): void {
  const { playlist } = usePlayerStore.getState();
  usePlayerStore.setState(playlist[i] ? { currentTrackIndex: i, currentTrack: playlist[i] } : { currentTrackIndex: i });
}

/** Sign-out: both fields and key go. */
export function resetPlayerStore(): void {
  usePlayerStore.getState().resetPlayerStore();
  removeKey(KEY_PLAYER);
}

onSignedOut(resetPlayerStore);
