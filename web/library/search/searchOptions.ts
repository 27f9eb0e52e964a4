// Fuzzy-search settings shared by the global dialog and the inline bar of the home
// screen. Numbers (the tempo) are matched as their text by fuse.js.
import type { IFuseOptions } from 'fuse.js';

/** Track keys and weights; also used by the global dialog's mixed index. */
export const TRACK_SEARCH_KEYS = [
  { name: 'title', weight: 0.4 },
  { name: 'artist', weight: 0.25 },
  { name: 'album', weight: 0.15 },
  { name: 'genre', weight: 0.1 },
  { name: 'mood', weight: 0.06 },
  { name: 'bpm', weight: 0.04 },
] as const;

/**
 * Shortest text worth searching. fuse.js applies its minimum to the matched run in
 * the text ("b" matches the "bb" of "Lobby"), so shorter queries are cut off here.
 */
export const MIN_QUERY_LENGTH = 2;

const COMMON = {
  threshold: 0.35,
  // Where the match sits in the text does not count.
  ignoreLocation: true,
  // One-character matches are noise.
  minMatchCharLength: 2,
  shouldSort: true,
  includeScore: true,
} as const;

export const TRACK_SEARCH_OPTIONS: IFuseOptions<unknown> = {
  ...COMMON,
  keys: TRACK_SEARCH_KEYS.map((k) => ({ ...k })),
};

export const PLAYLIST_SEARCH_OPTIONS: IFuseOptions<unknown> = {
  ...COMMON,
  keys: [
    { name: 'name', weight: 1 },
    { name: 'description', weight: 1 },
  ],
};

/**
 * The global dialog indexes tracks, playlists and genres together. Playlists and
 * genres carry none of the track keys, so their `name` is indexed too, weighted
 * like a track title.
 */
export const GLOBAL_SEARCH_OPTIONS: IFuseOptions<unknown> = {
  ...COMMON,
  keys: [...TRACK_SEARCH_KEYS.map((k) => ({ ...k })), { name: 'name', weight: 0.4 }],
};
