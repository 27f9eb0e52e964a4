import { describe, expect, it } from 'vitest';
import { catalogPlaylists, catalogTracks, genreList } from '@/catalog';
import { EMPTY_FILTERS } from './filters';
import { createInlineIndex } from './inlineSearch';
import { createGlobalIndex, explorerPathForGenre } from './globalSearch';

const inlineIndex = createInlineIndex(catalogTracks, catalogPlaylists);
const inline = (text: string, filters = EMPTY_FILTERS) => inlineIndex.search(text, filters);
const global = createGlobalIndex(catalogTracks, catalogPlaylists, genreList);

describe('inline search bar results', () => {
  it('blank text without filter gives nothing', () => {
    expect(inline('   ')).toEqual({ tracks: [], playlists: [], genres: [] });
  });

  it('one character finds nothing', () => {
    for (const c of ['j', 'b', '9']) {
      const r = inline(c);
      expect(r.tracks).toEqual([]);
      expect(r.playlists).toEqual([]);
    }
  });

  it('blank text with the 90–120 BPM chip lists the first five such tracks in catalog order', () => {
    const r = inline('', { ...EMPTY_FILTERS, bpm: { min: 90, max: 120 } });
    expect(r.tracks.map((t) => t.id)).toEqual([1, 3, 6, 9, 11]);
    expect(r.playlists).toEqual([]);
    expect(r.genres).toEqual([]);
  });

  it('text searches the filtered tracks, the playlists and the genres', () => {
    const r = inline('bossa');
    expect(r.tracks[0].title).toBe('Bossa do Sol');
    expect(r.genres).toEqual(['bossa-nova']);
    const lounge = inline('lounge');
    expect(lounge.genres).toEqual(['lounge']);
    expect(lounge.tracks.length).toBeGreaterThan(0);
    expect(lounge.tracks.length).toBeLessThanOrEqual(5);
    expect(inline('Cocktail').playlists[0].id).toBe('cocktail-time');
    expect(inline('méditation').playlists[0].id).toBe('spa-meditation');
    expect(inline('house').genres).toEqual(['deep-house']);
  });

  it('a chip narrows what the text finds', () => {
    expect(inline('lounge', { ...EMPTY_FILTERS, genre: ['edm'] }).tracks).toEqual([]);
  });

  it('tempo is searchable as text', () => {
    expect(inline('124').tracks[0].id).toBe(8);
  });
});

describe('global search index', () => {
  it('"bossa" puts the track first', () => {
    const r = global.search('bossa');
    expect(r.tracks[0].title).toBe('Bossa do Sol');
    expect(r.genres.map((g) => g.id)).toContain('bossa-nova');
  });

  it('playlists and genres are found by name', () => {
    expect(global.search('Cocktail Time').playlists[0].id).toBe('cocktail-time');
    expect(global.search('Synthwave').genres[0].id).toBe('synthwave');
    expect(global.search('Rooftop').playlists.map((p) => p.id)).toEqual(['bar-rooftop', 'hotel-rooftop-pool']);
  });

  it('groups are capped and empty text or one character finds nothing', () => {
    const r = global.search('a');
    expect(r).toEqual({ tracks: [], playlists: [], genres: [] });
    expect(global.search('')).toEqual({ tracks: [], playlists: [], genres: [] });
    const wide = global.search('lo');
    expect(wide.tracks.length).toBeLessThanOrEqual(8);
    expect(wide.playlists.length).toBeLessThanOrEqual(5);
    expect(wide.genres.length).toBeLessThanOrEqual(5);
  });

  it('a genre opens the explorer with its id, URI-encoded', () => {
    expect(explorerPathForGenre({ id: 'r&b', name: 'R&B' })).toBe('/explorer?genre=r%26b');
    expect(explorerPathForGenre('bossa-nova')).toBe('/explorer?genre=bossa-nova');
    expect(explorerPathForGenre({ name: 'Tout' })).toBe('/explorer?genre=Tout');
  });
});
