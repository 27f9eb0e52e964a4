import { describe, expect, it } from 'vitest';
import { catalogPlaylists } from '@/catalog';
import {
  BUSINESS_CHIP_LABELS,
  EMPTY_PLAYLIST_FILTER,
  GENRE_CHIP_LABELS,
  chipLabel,
  chipValues,
  isPlaylistFilterActive,
  playlistCountText,
  playlistMatches,
  toggleChip,
  type PlaylistFilterState,
} from './playlistFilter';

const match = (state: Partial<PlaylistFilterState>) =>
  catalogPlaylists.filter((p) => playlistMatches(p, { ...EMPTY_PLAYLIST_FILTER, ...state })).map((p) => p.id);

describe('playlist list filter', () => {
  it('genre chips Jazz and Lounge show playlists having either; a business chip narrows to those that also have it', () => {
    const either = match({ genres: ['jazz-swing', 'lounge'] });
    const expected = catalogPlaylists
      .filter((p) => p.genres.includes('jazz-swing') || p.genres.includes('lounge'))
      .map((p) => p.id);
    expect(either).toEqual(expected);

    const narrowed = match({ genres: ['jazz-swing', 'lounge'], businessTypes: ['bar'] });
    expect(narrowed).toEqual(['soir-elegance', 'bar-jazz-club']);
  });

  it.each([
    { name: 'text in the name or description, any case, trimmed', state: { text: '  ROOFTOP ' }, out: ['cocktail-time', 'bar-rooftop', 'hotel-rooftop-pool'] },
    { name: 'text in the description', state: { text: 'coworking' }, out: ['morning-coffee'] },
    { name: 'text across name and description', state: { text: 'flow concentration' }, out: ['cafe-coworking'] },
    { name: 'mood chips', state: { moods: ['electronic'] }, out: ['movement', 'bar-happy-hour', 'salon-energique', 'gym-cardio', 'gym-musculation'] },
    { name: 'text and chips together', state: { text: 'yoga', businessTypes: ['gym'] }, out: ['spa-yoga-flow', 'gym-yoga-doux'] },
    { name: 'no match', state: { text: 'heavy metal' }, out: [] },
  ])('$name', ({ state, out }) => {
    expect(match(state)).toEqual(out);
  });

  it('chip groups are the sorted unions of the catalog values', () => {
    expect(chipValues(catalogPlaylists, 'businessTypes')).toEqual(['bar', 'boutique', 'gym', 'hotel', 'office', 'restaurant', 'salon', 'spa']);
    expect(chipValues(catalogPlaylists, 'genres')).toEqual(['ambient', 'bossa-nova', 'chill', 'deep-house', 'edm', 'indie', 'jazz-swing', 'lounge', 'rnb']);
    expect(chipValues(catalogPlaylists, 'moods')).toEqual(['acoustic', 'ambient', 'chill', 'classical', 'electronic', 'energetic', 'jazz', 'lounge', 'pop']);
    expect(chipValues([], 'moods')).toEqual([]);
  });

  it('labels, with unknown values unchanged', () => {
    expect(chipLabel(GENRE_CHIP_LABELS, 'jazz-swing')).toBe('Jazz');
    expect(chipLabel(BUSINESS_CHIP_LABELS, 'gym')).toBe('Salle de sport');
    expect(chipLabel(GENRE_CHIP_LABELS, 'synthwave')).toBe('synthwave');
    expect(chipLabel(GENRE_CHIP_LABELS, 'toString')).toBe('toString');
  });

  it('chips toggle and the filter is active with text or any chip', () => {
    const on = toggleChip(EMPTY_PLAYLIST_FILTER, 'genres', 'lounge');
    expect(on.genres).toEqual(['lounge']);
    expect(isPlaylistFilterActive(on)).toBe(true);
    expect(isPlaylistFilterActive(toggleChip(on, 'genres', 'lounge'))).toBe(false);
    expect(isPlaylistFilterActive({ ...EMPTY_PLAYLIST_FILTER, text: '  ' })).toBe(false);
  });

  it.each([
    [1, 2, true, '1 playlist · filtrées'],
    [36, 2, false, '38 playlists'],
    [0, 0, true, '0 playlist · filtrées'],
    [1, 0, false, '1 playlist'],
  ])('count %i + %i users, filtering %s → %s', (matching, users, filtering, text) => {
    expect(playlistCountText(matching, users, filtering)).toBe(text);
  });
});
