import { describe, expect, it } from 'vitest';
import { catalogTracks } from '@/catalog';
import { catalogueChips, chipFilter, sortCatalogue, type CatalogueEntry } from './catalogueRules';
import { rowCountLabel, sortFavorites, tracksOfIds } from './trackLists';
import { libraryTab } from './libraryTabs';

const entry = (id: string, over: Partial<CatalogueEntry> = {}): CatalogueEntry => ({
  id,
  name: id,
  trackCount: null,
  pinnedPosition: null,
  generatedAt: '2026-01-01T03:00:00Z',
  axes: {},
  ...over,
});

describe('catalogue chips', () => {
  it('shows Tout and the first eleven of fifteen axis values (20 playlists, 5 types, 6 moods, 4 dayparts)', () => {
    const types = ['restaurant', 'bar', 'salon', 'spa', 'gym'];
    const moods = ['chill', 'cosy', 'energique', 'sophistique', 'festif', 'trendy'];
    const dayparts = ['morning', 'lunch', 'afternoon', 'evening'];
    const list = Array.from({ length: 20 }, (_, i) =>
      entry(`p${i}`, { axes: { businessType: types[i % 5], mood: moods[i % 6], daypart: dayparts[i % 4] } }),
    );
    const chips = catalogueChips(list);
    expect(chips).toHaveLength(12);
    expect(chips[0]).toEqual({ id: 'all', label: 'Tout', count: 20 });
    expect(chips.slice(1, 6).map((c) => c.id)).toEqual(types.map((t) => `bt:${t}`));
    // moods: chill and cosy appear 4 times, the others 3 — counts first, then first appearance.
    expect(chips.slice(6).map((c) => c.label)).toEqual(['Chill', 'Cosy', 'Énergique', 'Sophistiqué', 'Festif', 'Tendance']);
  });

  it('orders by count, keeps an unknown value as it is, and filters by chip', () => {
    const list = [
      entry('a', { axes: { mood: 'zen' } }),
      entry('b', { axes: { mood: 'chill' } }),
      entry('c', { axes: { mood: 'chill', daypart: 'evening' } }),
    ];
    expect(catalogueChips(list).map((c) => [c.label, c.count])).toEqual([
      ['Tout', 3],
      ['Chill', 2],
      ['zen', 1],
      ['Soir', 1],
    ]);
    expect(chipFilter(list, 'mood:chill').map((p) => p.id)).toEqual(['b', 'c']);
    expect(chipFilter(list, 'daypart:evening').map((p) => p.id)).toEqual(['c']);
    expect(chipFilter(list, 'all')).toHaveLength(3);
  });
});

describe('catalogue sort', () => {
  const list = [
    entry('old', { name: 'Été', generatedAt: '2026-01-01T03:00:00Z', trackCount: 4 }),
    entry('new', { name: 'abricot', generatedAt: '2026-01-02T03:00:00Z', trackCount: null }),
    entry('pin2', { name: 'Zèbre', pinnedPosition: 2, trackCount: 9 }),
    entry('pin1', { name: 'Brume', pinnedPosition: 1, trackCount: 1 }),
  ];
  it.each<['default' | 'name' | 'tracks', string[]]>([
    ['default', ['pin1', 'pin2', 'new', 'old']],
    ['name', ['new', 'pin1', 'old', 'pin2']],
    ['tracks', ['pin2', 'old', 'pin1', 'new']],
  ])('%s', (sort, ids) => {
    expect(sortCatalogue(list, sort).map((p) => p.id)).toEqual(ids);
  });
});

describe('track tabs', () => {
  const [a, b, c] = [catalogTracks[4], catalogTracks[0], catalogTracks[7]];
  it('keeps liked tracks that exist, most recently liked last by date', () => {
    const liked = tracksOfIds([a.id, 999, b.id, c.id], catalogTracks);
    expect(sortFavorites(liked, 'date').map((t) => t.id)).toEqual([a.id, b.id, c.id]);
    expect(sortFavorites(liked, 'bpm').map((t) => t.bpm)).toEqual([a, b, c].map((t) => t.bpm).sort((x, y) => x - y));
    expect(sortFavorites(liked, 'title').map((t) => t.title)).toEqual(
      [a, b, c].map((t) => t.title).sort((x, y) => x.localeCompare(y, 'fr')),
    );
  });

  it.each([
    [1, '1 piste'],
    [0, '0 pistes'],
    [2, '2 pistes'],
  ])('%i rows: %s', (n, text) => {
    expect(rowCountLabel(n)).toBe(text);
  });

  it.each<[string | undefined, string | null, string]>([
    [undefined, 'history', 'history'],
    [undefined, null, 'catalogue'],
    ['banned', null, 'banned'],
    ['nope', 'favorites', 'catalogue'],
  ])('address tab %s, query %s: %s', (path, query, tab) => {
    expect(libraryTab(path, query)).toBe(tab);
  });
});
