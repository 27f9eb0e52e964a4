// The global search dialog's index: every catalog track, playlist and genre in one
// fuzzy index. Tracks are found on their track keys, playlists and genres by name.
import Fuse from 'fuse.js';
import { GLOBAL_SEARCH_OPTIONS, MIN_QUERY_LENGTH } from './searchOptions';

export type GlobalEntry<T, P, G> =
  | { kind: 'track'; item: T }
  | { kind: 'playlist'; item: P }
  | { kind: 'genre'; item: G };

export interface GlobalGroups<T, P, G> {
  tracks: T[];
  playlists: P[];
  genres: G[];
}

export const GLOBAL_RESULT_LIMIT = 20;
export const GROUP_LIMITS = { tracks: 8, playlists: 5, genres: 5 } as const;

export interface GlobalIndex<T, P, G> {
  search: (text: string) => GlobalGroups<T, P, G>;
}

type Doc = Record<string, unknown> & { __entry: number };

export function createGlobalIndex<T extends object, P extends { name: string }, G extends { name: string }>(
  tracks: readonly T[],
  playlists: readonly P[],
  genres: readonly G[],
): GlobalIndex<T, P, G> {
  const entries: GlobalEntry<T, P, G>[] = [
    ...tracks.map((item) => ({ kind: 'track' as const, item })),
    ...playlists.map((item) => ({ kind: 'playlist' as const, item })),
    ...genres.map((item) => ({ kind: 'genre' as const, item })),
  ];
  // Only the fields a kind is meant to be found by go into its document: a
  // playlist's genres or a genre's id must not make it look like a track.
  const docs: Doc[] = entries.map((entry, i) => {
    if (entry.kind === 'track') return { ...(entry.item as Record<string, unknown>), __entry: i };
    return { name: entry.item.name, __entry: i };
  });
  const fuse = new Fuse(docs, GLOBAL_SEARCH_OPTIONS as ConstructorParameters<typeof Fuse<Doc>>[1]);

  return {
    search(text) {
      const groups: GlobalGroups<T, P, G> = { tracks: [], playlists: [], genres: [] };
      if (text.trim().length < MIN_QUERY_LENGTH) return groups;
      for (const result of fuse.search(text.trim(), { limit: GLOBAL_RESULT_LIMIT })) {
        const entry = entries[result.item.__entry];
        if (entry.kind === 'track' && groups.tracks.length < GROUP_LIMITS.tracks) groups.tracks.push(entry.item);
        else if (entry.kind === 'playlist' && groups.playlists.length < GROUP_LIMITS.playlists)
          groups.playlists.push(entry.item);
        else if (entry.kind === 'genre' && groups.genres.length < GROUP_LIMITS.genres) groups.genres.push(entry.item);
      }
      return groups;
    },
  };
}

/** Where choosing a genre leads: the explorer filtered on it. */
export function explorerPathForGenre(genre: { text?: string; id?: string; name?: string } | string): string {
  const value = typeof genre === 'string' ? genre : (genre.text ?? genre.id ?? genre.name ?? '');
  return `/explorer?genre=${encodeURIComponent(value)}`;
}
