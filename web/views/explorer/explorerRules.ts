// What the explorer shows: the season of the local month, the newest tracks, the
// genres, and the tracks of one genre.
import type { Track } from '@/catalog';

export interface Season {
  id: 'printemps' | 'ete' | 'automne' | 'hiver';
  label: string;
  text: string;
  genreWords: readonly string[];
}

const SPRING: Season = { id: 'printemps', label: 'Printemps', text: 'Chill matinaux, terrasses naissantes', genreWords: ['lounge', 'jazz', 'chill'] };
const SUMMER: Season = { id: 'ete', label: 'Été', text: 'Énergie soir, transats, BBQ', genreWords: ['house', 'tropical', 'electro'] };
const AUTUMN: Season = { id: 'automne', label: 'Automne', text: 'Cosy, dîners, ambiance feutrée', genreWords: ['jazz', 'soul', 'lounge'] };
const WINTER: Season = { id: 'hiver', label: 'Hiver', text: 'Fêtes, raclette, soirées tardives', genreWords: ['pop', 'electro', 'hip-hop'] };

/** Seasons by local month, January first. */
const SEASON_OF_MONTH: readonly Season[] = [
  WINTER, WINTER, SPRING, SPRING, SPRING, SUMMER, SUMMER, SUMMER, AUTUMN, AUTUMN, AUTUMN, WINTER,
];

export const NEWEST_COUNT = 20;
export const NEWEST_SHOWN = 12;
export const GENRE_SHORTLIST = 10;
export const SEASONAL_COUNT = 10;

export function seasonFor(date: Date): Season {
  return SEASON_OF_MONTH[date.getMonth()];
}

/** The most recently added tracks (highest ids first); never more than the catalog holds. */
export function newestTracks(tracks: readonly Track[], count = NEWEST_COUNT): Track[] {
  return [...tracks].sort((a, b) => b.id - a.id).slice(0, count);
}

export function distinctGenres(tracks: readonly Track[]): string[] {
  return [...new Set(tracks.map((t) => t.genre).filter(Boolean))].sort();
}

export function seasonalTracks(tracks: readonly Track[], season: Season, count = SEASONAL_COUNT): Track[] {
  return tracks
    .filter((t) => {
      const genre = (t.genre ?? '').toLowerCase();
      return season.genreWords.some((word) => genre.includes(word));
    })
    .slice(0, count);
}

export function tracksOfGenre(tracks: readonly Track[], genre: string): Track[] {
  const wanted = genre.toLowerCase();
  return tracks.filter((t) => (t.genre ?? '').toLowerCase() === wanted);
}
