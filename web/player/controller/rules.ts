// What comes next, as pure functions of the player's state: the peek (what the
// engine should fade into, and what is fetched ahead) and the advance (what
// becomes current when a track ends or the user skips).
import { pickSmartNext, type Daypart, type HistoryEntry, type SmartTrack } from '../smart/smartNext';

/** The played list is trimmed past this length (entries well before the current one go). */
export const PLAYLIST_CAP = 300;
/** Entries kept before the current one when the list is trimmed. */
export const PLAYLIST_KEEP_BEHIND = 50;

/**
 * Trims a list that grew past the cap (queue insertions and smart picks append
 * forever in an all-day player): entries before the current index, beyond the
 * few kept for "previous", are dropped. Upcoming entries are never dropped.
 */
export function capPlaylist<T>(list: T[], index: number): { list: T[]; index: number } {
  if (list.length <= PLAYLIST_CAP) return { list, index };
  const drop = Math.min(index - PLAYLIST_KEEP_BEHIND, list.length - PLAYLIST_CAP);
  if (drop <= 0) return { list, index };
  return { list: list.slice(drop), index: index - drop };
}

export type PlaybackMode = 'sequential' | 'shuffle' | 'smart';
export type RepeatMode = 'off' | 'all' | 'one';

export const NEXT_MODE: Record<PlaybackMode, PlaybackMode> = {
  sequential: 'shuffle',
  shuffle: 'smart',
  smart: 'sequential',
};
export const NEXT_REPEAT: Record<RepeatMode, RepeatMode> = { off: 'all', all: 'one', one: 'off' };

export interface RuleState<T extends SmartTrack> {
  currentTrack: T | null;
  playlist: T[];
  index: number;
  queue: T[];
  mode: PlaybackMode;
  repeat: RepeatMode;
  serverPick: T | null;
}

export interface SmartContext<T extends SmartTrack> {
  history: readonly HistoryEntry[];
  catalog: readonly T[];
  businessType: string;
  timeOfDay: Daypart;
  random?: () => number;
  now?: number;
}

function clientPick<T extends SmartTrack>(s: RuleState<T>, ctx: SmartContext<T>, explore: boolean): T | null {
  const excludeIds = [...(s.currentTrack ? [s.currentTrack.id] : []), ...s.playlist.map((t) => t.id)];
  return pickSmartNext(s.currentTrack, ctx.history, ctx.catalog, {
    excludeIds,
    businessType: ctx.businessType,
    timeOfDay: ctx.timeOfDay,
    enableExploration: explore,
    random: ctx.random,
    now: ctx.now,
  });
}

/** The track that should follow, without changing anything (null: none, let the track end). */
export function peekNext<T extends SmartTrack>(s: RuleState<T>, ctx: SmartContext<T>): T | null {
  if (s.repeat === 'one') return null;
  if (s.queue.length) return s.queue[0];
  if (s.mode === 'shuffle') return null;
  if (s.index < s.playlist.length - 1) return s.playlist[s.index + 1] ?? null;
  if (s.mode === 'smart') return s.serverPick ?? clientPick(s, ctx, false);
  if (s.repeat === 'all' && s.playlist.length) return s.playlist[0];
  return null;
}

export type AdvanceResult<T> =
  | { kind: 'stop' }
  | { kind: 'go'; playlist: T[]; index: number; queue: T[]; serverPick: T | null };

/**
 * The advance. `fadedIn` is the smart pick the engine was told to fade in (when
 * the advance follows that crossfade): it is kept, so the list follows what is heard.
 */
export function advance<T extends SmartTrack>(
  s: RuleState<T>,
  ctx: SmartContext<T>,
  fadedIn: T | null = null,
): AdvanceResult<T> {
  const random = ctx.random ?? Math.random;
  // A track already faded in was peeked in order; a later switch to shuffle
  // does not throw it away.
  if (fadedIn && s.mode === 'shuffle') s = { ...s, mode: 'sequential' };
  const go = (playlist: T[], index: number, queue = s.queue, serverPick = s.serverPick): AdvanceResult<T> => {
    const capped = capPlaylist(playlist, index);
    return { kind: 'go', playlist: capped.list, index: capped.index, queue, serverPick };
  };
  if (s.queue.length) {
    const [head, ...rest] = s.queue;
    const playlist = [...s.playlist.slice(0, s.index + 1), head, ...s.playlist.slice(s.index + 1)];
    return go(playlist, Math.min(s.index + 1, playlist.length - 1), rest);
  }
  if (s.mode === 'shuffle' && s.playlist.length > 1) {
    let j = Math.floor(random() * s.playlist.length) % s.playlist.length;
    if (j === s.index) j = (j + 1) % s.playlist.length;
    return go(s.playlist, j);
  }
  if (s.index < s.playlist.length - 1) return go(s.playlist, s.index + 1);
  if (s.mode === 'smart') {
    // What was faded in is what is heard: a server pick that came later waits.
    if (fadedIn) return go([...s.playlist, fadedIn], s.playlist.length, s.queue, null);
    if (s.serverPick) return go([...s.playlist, s.serverPick], s.playlist.length, s.queue, null);
    const pick = clientPick(s, ctx, true);
    if (!pick) return { kind: 'stop' };
    return go([...s.playlist, pick], s.playlist.length);
  }
  if (s.repeat === 'all' && s.playlist.length) return go(s.playlist, 0);
  return { kind: 'stop' };
}

// Queue operations (the queue is in memory only; a track may occur more than once).
export const queueAddFront = <T>(q: T[], t: T): T[] => [t, ...q];
export const queueAddEnd = <T>(q: T[], t: T): T[] => [...q, t];
export const queueRemoveId = <T extends { id: number }>(q: T[], id: number): T[] => q.filter((t) => t.id !== id);
export const queuePop = <T>(q: T[]): T[] => q.slice(1);

/** Moves an entry from one index to another (drag and drop in the queue drawer). */
export function moveItem<T>(list: T[], from: number, to: number): T[] {
  if (from === to || from < 0 || to < 0 || from >= list.length || to >= list.length) return list;
  const next = [...list];
  const [item] = next.splice(from, 1);
  next.splice(to, 0, item);
  return next;
}

/** "Previous": restart past 3 s, else step back (nothing at index 0). */
export function previousAction(position: number, index: number): 'restart' | 'back' | 'none' {
  if (position > 3) return 'restart';
  return index > 0 ? 'back' : 'none';
}

/** Whether a manual next counts as a skip for analytics and tracking (before 80 %). */
export function isEarlySkip(position: number, length: number): boolean {
  return length > 0 && position < 0.8 * length;
}

/** m:ss, both parts rounded down (65.9 s → 1:05). */
export function formatTime(seconds: number): string {
  const s = Number.isFinite(seconds) && seconds > 0 ? Math.floor(seconds) : 0;
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}
