// Results of the home screen's search bar, from the (deferred) text and the chips.
import Fuse from 'fuse.js';
import { MIN_QUERY_LENGTH, PLAYLIST_SEARCH_OPTIONS, TRACK_SEARCH_OPTIONS } from './searchOptions';
import { filterTracks, isFilterActive, trackPassesFilters, type FilterableTrack, type SearchFilters } from './filters';

export interface InlineResults<T, P> {
  tracks: T[];
  playlists: P[];
  genres: string[];
}

export interface SearchablePlaylist {
  name: string;
  description?: string;
}

export interface InlineIndex<T, P> {
  search: (text: string, filters: SearchFilters) => InlineResults<T, P>;
}

/**
 * Builds the track and playlist indexes and the genre list once per catalog; each
 * search then only runs the queries. A track's score does not depend on the other
 * documents, so the chips filter the tracks found over the whole catalog.
 */
export function createInlineIndex<T extends FilterableTrack, P extends SearchablePlaylist>(
  tracks: readonly T[],
  playlists: readonly P[],
): InlineIndex<T, P> {
  const trackIndex = new Fuse(tracks, TRACK_SEARCH_OPTIONS as ConstructorParameters<typeof Fuse<T>>[1]);
  const playlistIndex = new Fuse(playlists, PLAYLIST_SEARCH_OPTIONS as ConstructorParameters<typeof Fuse<P>>[1]);
  const genres = [...new Set(tracks.map((t) => t.genre))].sort();

  return {
    search(text, filters) {
      const query = text.trim();
      if (!query && !isFilterActive(filters)) return { tracks: [], playlists: [], genres: [] };
      if (!query) return { tracks: filterTracks(tracks, filters).slice(0, 5), playlists: [], genres: [] };
      if (query.length < MIN_QUERY_LENGTH) return { tracks: [], playlists: [], genres: [] };

      const lower = query.toLowerCase();
      return {
        tracks: trackIndex
          .search(query)
          .map((r) => r.item)
          .filter((t) => trackPassesFilters(t, filters))
          .slice(0, 5),
        playlists: playlistIndex.search(query, { limit: 3 }).map((r) => r.item),
        genres: genres.filter((g) => g.toLowerCase().includes(lower)).slice(0, 3),
      };
    },
  };
}
