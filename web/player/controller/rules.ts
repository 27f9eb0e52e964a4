// What comes next, as pure functions of the player's state: the peek (what the
// engine should fade into, and what is fetched ahead) and the advance (what
// becomes current when a track ends or the user skips).
//
// A list started by the armed schedule's slot never ends: at its end it starts
// again (in order), goes on drawing (shuffle) or goes on choosing among the slot's
// tracks (smart). Smart selection never runs dry: once every track is excluded it
// chooses among the least recently played. Only banned tracks stop the music,
// when nothing else is left.
import { pickLeastRecent, pickSmartNext, type Daypart, type HistoryEntry, type SmartTrack } from '../smart/smartNext';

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

/** The schedule's slot that started the list: its playlist and its tracks (catalog order). */
export interface ScheduledSlot<T> {
  playlistId: string;
  tracks: T[];
}

export interface RuleState<T extends SmartTrack> {
  currentTrack: T | null;
  playlist: T[];
  index: number;
  queue: T[];
  mode: PlaybackMode;
  repeat: RepeatMode;
  serverPick: T | null;
  /** Set while the list is the one a schedule slot started (none: a person started it). */
  slot?: ScheduledSlot<T> | null;
}

export interface SmartContext<T extends SmartTrack> {
  history: readonly HistoryEntry[];
  catalog: readonly T[];
  businessType: string;
  timeOfDay: Daypart;
  random?: () => number;
  now?: number;
  /** Tracks the shop banned: never named next, never advanced to. */
  banned?: ReadonlySet<number>;
}

const allowed = <T extends SmartTrack>(ctx: SmartContext<T>) => {
  const banned = ctx.banned;
  return (t: T | null | undefined): t is T => !!t && !(banned && banned.has(t.id));
};

/** The first index after `from` whose track may play (-1: none). */
function nextAllowedIndex<T extends SmartTrack>(list: readonly T[], from: number, ok: (t: T) => boolean): number {
  for (let i = from + 1; i < list.length; i++) if (ok(list[i])) return i;
  return -1;
}

/** Uniform choice among the list's playable entries other than the current one (-1: none). */
function shuffleIndex<T extends SmartTrack>(s: RuleState<T>, ok: (t: T) => boolean, random: () => number): number {
  const open: number[] = [];
  s.playlist.forEach((t, i) => {
    if (i !== s.index && ok(t)) open.push(i);
  });
  if (!open.length) return -1;
  return open[Math.min(open.length - 1, Math.floor(random() * open.length))];
}

/** Where smart selection chooses from: the slot's tracks during a slot, else the catalog. */
function smartPool<T extends SmartTrack>(s: RuleState<T>, ctx: SmartContext<T>): readonly T[] {
  return s.slot ? s.slot.tracks : ctx.catalog;
}

/** A server pick counts only when it may play and, during a slot, belongs to the slot. */
function usableServerPick<T extends SmartTrack>(s: RuleState<T>, ok: (t: T | null | undefined) => t is T): T | null {
  const pick = s.serverPick;
  if (!ok(pick)) return null;
  return !s.slot || s.slot.tracks.some((t) => t.id === pick.id) ? pick : null;
}

function clientPick<T extends SmartTrack>(s: RuleState<T>, ctx: SmartContext<T>, explore: boolean): T | null {
  const banned = ctx.banned ?? new Set<number>();
  const pool = smartPool(s, ctx);
  const options = {
    businessType: ctx.businessType,
    timeOfDay: ctx.timeOfDay,
    enableExploration: explore,
    random: ctx.random,
    now: ctx.now,
  };
  const excludeIds = [...(s.currentTrack ? [s.currentTrack.id] : []), ...s.playlist.map((t) => t.id), ...banned];
  const fresh = pickSmartNext(s.currentTrack, ctx.history, pool, { ...options, excludeIds });
  if (fresh) return fresh;
  // Everything was excluded: the least recently played come back (banned ones never).
  return pickLeastRecent(s.currentTrack, ctx.history, pool.filter((t) => !banned.has(t.id)), options);
}

/** The slot's playable tracks, from the first: the list a slot starts again at its end. */
function slotLoop<T extends SmartTrack>(s: RuleState<T>, ok: (t: T) => boolean): T[] {
  return s.slot ? s.slot.tracks.filter(ok) : [];
}

/** The track that should follow, without changing anything (null: none, let the track end). */
export function peekNext<T extends SmartTrack>(s: RuleState<T>, ctx: SmartContext<T>): T | null {
  const ok = allowed(ctx);
  if (s.repeat === 'one') return null;
  const head = s.queue.find(ok);
  if (head) return head;
  if (s.mode === 'shuffle') return null;
  const next = nextAllowedIndex(s.playlist, s.index, ok);
  if (next >= 0) return s.playlist[next];
  if (s.mode === 'smart') return usableServerPick(s, ok) ?? clientPick(s, ctx, false);
  if (s.slot) return slotLoop(s, ok)[0] ?? null;
  if (s.repeat === 'all') return s.playlist.find(ok) ?? null;
  return null;
}

/**
 * Why the music stops: the list ended (a person's list, repeat off), or nothing
 * is left to play once banned tracks are left out.
 */
export type StopReason = 'end-of-list' | 'all-banned';

export type AdvanceResult<T> =
  | { kind: 'stop'; reason: StopReason }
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
  const ok = allowed(ctx);
  const go = (playlist: T[], index: number, queue = s.queue, serverPick = s.serverPick): AdvanceResult<T> => {
    const capped = capPlaylist(playlist, index);
    return { kind: 'go', playlist: capped.list, index: capped.index, queue, serverPick };
  };
  // Banned entries of the queue are dropped on the way.
  const queue = s.queue.filter(ok);
  if (queue.length) {
    const [head, ...rest] = queue;
    const playlist = [...s.playlist.slice(0, s.index + 1), head, ...s.playlist.slice(s.index + 1)];
    return go(playlist, Math.min(s.index + 1, playlist.length - 1), rest);
  }
  if (s.mode === 'shuffle' && s.playlist.length > 1) {
    const j = shuffleIndex(s, ok, random);
    if (j >= 0) return go(s.playlist, j, queue);
  }
  const next = nextAllowedIndex(s.playlist, s.index, ok);
  if (next >= 0) return go(s.playlist, next, queue);
  if (s.mode === 'smart') {
    // What was faded in is what is heard: a server pick that came later waits.
    if (fadedIn && ok(fadedIn)) return go([...s.playlist, fadedIn], s.playlist.length, queue, null);
    const server = usableServerPick(s, ok);
    if (server) return go([...s.playlist, server], s.playlist.length, queue, null);
    const pick = clientPick(s, ctx, true);
    if (!pick) return { kind: 'stop', reason: 'all-banned' };
    return go([...s.playlist, pick], s.playlist.length, queue, null);
  }
  if (s.slot) {
    const loop = slotLoop(s, ok);
    return loop.length ? go(loop, 0, queue) : { kind: 'stop', reason: 'all-banned' };
  }
  if (s.repeat === 'all') {
    const first = nextAllowedIndex(s.playlist, -1, ok);
    if (first >= 0) return go(s.playlist, first, queue);
  }
  const playable = s.playlist.some(ok) || queue.length > 0;
  return { kind: 'stop', reason: playable ? 'end-of-list' : 'all-banned' };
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
