import { describe, expect, it } from 'vitest';
import { catalogTracks, type Track } from '@/catalog';
import { NEWEST_SHOWN, distinctGenres, newestTracks, seasonFor, seasonalTracks, tracksOfGenre } from './explorerRules';

describe('explorer rules', () => {
  it.each([
    [new Date(2027, 1, 28, 23, 59), 'Hiver'],
    [new Date(2027, 2, 1, 0, 0), 'Printemps'],
    [new Date(2026, 3, 15, 12, 0), 'Printemps'],
    [new Date(2026, 7, 31, 23, 59), 'Été'],
    [new Date(2026, 8, 1, 0, 0), 'Automne'],
    [new Date(2026, 10, 30, 23, 59), 'Automne'],
    [new Date(2026, 11, 1, 0, 0), 'Hiver'],
  ])('%s falls in %s', (date, label) => {
    expect(seasonFor(date).label).toBe(label);
  });

  it('seasonal tracks keep catalog order and match a genre word inside the genre', () => {
    const ids = (date: Date) => seasonalTracks(catalogTracks, seasonFor(date)).map((t) => t.id);
    expect(ids(new Date(2026, 3, 15))).toEqual([1, 2, 5, 7]); // jazz-swing, lounge, chill, lounge
    expect(ids(new Date(2026, 6, 15))).toEqual([9]); // deep-house
  });

  it('the newest tracks come highest id first and never outnumber the catalog', () => {
    const newest = newestTracks(catalogTracks);
    expect(newest.map((t) => t.id)).toEqual([11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1]);
    expect(newest.slice(0, NEWEST_SHOWN)).toHaveLength(catalogTracks.length);
    const many = Array.from({ length: 30 }, (_, i) => ({ ...catalogTracks[0], id: i + 1 }) as Track);
    expect(newestTracks(many).map((t) => t.id)).toEqual(Array.from({ length: 20 }, (_, i) => 30 - i));
  });

  it('genres are distinct and sorted; a genre list ignores case', () => {
    const genres = distinctGenres(catalogTracks);
    expect(genres).toEqual([...new Set(genres)].sort());
    expect(genres).toContain('lounge');
    expect(tracksOfGenre(catalogTracks, 'Lounge').map((t) => t.id)).toEqual([2, 7]);
    expect(tracksOfGenre(catalogTracks, 'reggae')).toEqual([]);
  });
});
