// The library's track tabs: which catalog tracks each shows, in which order.
import type { Track } from '@/catalog';
import { tracksOfPlaylist } from '../shared/playlist-tracks';

export type FavoriteSort = 'date' | 'bpm' | 'title';

export const FAVORITE_SORT_LABELS: Readonly<Record<FavoriteSort, string>> = {
  date: 'Date',
  bpm: 'BPM',
  title: 'Titre',
};

/** The catalog tracks of a set or list of ids, in its order; unknown ids dropped. */
export const tracksOfIds = (ids: Iterable<unknown>, catalog: readonly Track[]): Track[] =>
  tracksOfPlaylist({ trackIds: [...ids] }, catalog);

/** Liked tracks: by date (order of liking, oldest first), tempo (missing as 0) or title. */
export function sortFavorites(liked: readonly Track[], sort: FavoriteSort): Track[] {
  const list = [...liked];
  if (sort === 'bpm') return list.sort((a, b) => (a.bpm ?? 0) - (b.bpm ?? 0));
  if (sort === 'title') return list.sort((a, b) => a.title.localeCompare(b.title, 'fr'));
  return list;
}

export const rowCountLabel = (n: number) => `${n} ${n === 1 ? 'piste' : 'pistes'}`;
