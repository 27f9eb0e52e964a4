import { describe, expect, it } from 'vitest';
import { catalogTracks } from '@/catalog';
import {
  EMPTY_FILTERS,
  ENERGY_CHIPS,
  TEMPO_CHIPS,
  filterTracks,
  genreChipValues,
  isFilterActive,
  toggleGenreChip,
  toggleRangeChip,
  type SearchFilters,
} from './filters';

const chip = (id: string, list = TEMPO_CHIPS) => list.find((c) => c.id === id)!;
const ids = (filters: SearchFilters) => filterTracks(catalogTracks, filters).map((t) => t.id);

describe('search-bar chips', () => {
  it('genre chips are the first five sorted distinct track genres', () => {
    expect(genreChipValues(catalogTracks)).toEqual(['ambient', 'bossa-nova', 'chill', 'deep-house', 'edm']);
  });

  it.each([
    { name: 'tempo 90–120, bounds included', f: { ...EMPTY_FILTERS, bpm: { min: 90, max: 120 } }, out: [1, 3, 6, 9, 11] },
    { name: 'tempo ≤90', f: { ...EMPTY_FILTERS, bpm: { min: 0, max: 90 } }, out: [2, 4, 5, 7, 10] },
    { name: 'energy ≥70', f: { ...EMPTY_FILTERS, energy: { min: 70, max: 100 } }, out: [8] },
    { name: 'two genres: any of them', f: { ...EMPTY_FILTERS, genre: ['lounge', 'edm'] }, out: [2, 7, 8] },
    {
      name: 'all kinds together',
      f: { ...EMPTY_FILTERS, genre: ['indie', 'lounge'], bpm: { min: 90, max: 120 }, energy: { min: 40, max: 70 } },
      out: [6, 11],
    },
    { name: 'no filter keeps every track', f: EMPTY_FILTERS, out: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11] },
  ])('$name', ({ f, out }) => {
    expect(ids(f)).toEqual(out);
  });

  it('a tempo chip selects its range, clicking it again clears it, another one replaces it', () => {
    const on = toggleRangeChip(EMPTY_FILTERS, 'bpm', chip('mid'));
    expect(on.filters.bpm).toEqual({ min: 90, max: 120 });
    expect(on.event).toEqual({ type: 'bpm', value: 'mid', active: true });

    const off = toggleRangeChip(on.filters, 'bpm', chip('mid'));
    expect(off.filters.bpm).toBeNull();
    expect(off.event).toEqual({ type: 'bpm', value: 'mid', active: false });

    const replaced = toggleRangeChip(on.filters, 'bpm', chip('fast'));
    expect(replaced.filters.bpm).toEqual({ min: 120, max: 300 });
    expect(replaced.event.active).toBe(true);
  });

  it('energy chips work on the energy range only', () => {
    const { filters, event } = toggleRangeChip(EMPTY_FILTERS, 'energy', chip('low', ENERGY_CHIPS));
    expect(filters).toEqual({ ...EMPTY_FILTERS, energy: { min: 0, max: 40 } });
    expect(event).toEqual({ type: 'energy', value: 'low', active: true });
  });

  it('genre chips add and remove their genre', () => {
    const a = toggleGenreChip(EMPTY_FILTERS, 'chill');
    const b = toggleGenreChip(a.filters, 'edm');
    expect(b.filters.genre).toEqual(['chill', 'edm']);
    const c = toggleGenreChip(b.filters, 'chill');
    expect(c.filters.genre).toEqual(['edm']);
    expect([a.event, c.event]).toEqual([
      { type: 'genre', value: 'chill', active: true },
      { type: 'genre', value: 'chill', active: false },
    ]);
  });

  it.each([
    [EMPTY_FILTERS, false],
    [{ ...EMPTY_FILTERS, genre: ['chill'] }, true],
    [{ ...EMPTY_FILTERS, bpm: { min: 0, max: 90 } }, true],
    [{ ...EMPTY_FILTERS, energy: { min: 0, max: 40 } }, true],
    [{ ...EMPTY_FILTERS, businessContext: 'bar' }, true],
  ])('active %#', (f, active) => {
    expect(isFilterActive(f)).toBe(active);
  });
});
