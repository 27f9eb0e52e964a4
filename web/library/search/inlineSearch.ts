// Results of the home screen's search bar, from the (deferred) text and the chips.
import Fuse from 'fuse.js';
import { MIN_QUERY_LENGTH, PLAYLIST_SEARCH_OPTIONS, TRACK_SEARCH_OPTIONS } from './searchOptions';
import { filterTracks, isFilterActive, type FilterableTrack, type SearchFilters } from './filters';

export interface InlineResults<T, P> {
  tracks: T[];
  playlists: P[];
  genres: string[];
}

export interface SearchablePlaylist {
  name: string;
  description?: string;
}

/** Builds the playlist index once per playlist list. */
export function createPlaylistIndex<P extends SearchablePlaylist>(playlists: readonly P[]): Fuse<P> {
  return new Fuse(playlists, PLAYLIST_SEARCH_OPTIONS as ConstructorParameters<typeof Fuse<P>>[1]);
}

export function computeInlineResults<T extends FilterableTrack, P extends SearchablePlaylist>(
  text: string,
  filters: SearchFilters,
  tracks: readonly T[],
  playlistIndex: Fuse<P>,
): InlineResults<T, P> {
  const query = text.trim();
  if (!query && !isFilterActive(filters)) return { tracks: [], playlists: [], genres: [] };

  const kept = filterTracks(tracks, filters);
  const searchable = query.length >= MIN_QUERY_LENGTH;
  let foundTracks: T[];
  if (query) {
    const index = new Fuse(kept, TRACK_SEARCH_OPTIONS as ConstructorParameters<typeof Fuse<T>>[1]);
    foundTracks = searchable ? index.search(query, { limit: 5 }).map((r) => r.item) : [];
  } else {
    foundTracks = kept.slice(0, 5);
  }

  const foundPlaylists = searchable ? playlistIndex.search(query, { limit: 3 }).map((r) => r.item) : [];

  const lower = query.toLowerCase();
  const genres = searchable
    ? [...new Set(tracks.map((t) => t.genre))]
        .sort()
        .filter((g) => g.toLowerCase().includes(lower))
        .slice(0, 3)
    : [];

  return { tracks: foundTracks, playlists: foundPlaylists, genres };
}
