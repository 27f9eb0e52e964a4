import { describe, expect, it } from 'vitest';
import { catalogTracks } from '@/catalog';
import { browseFilter } from './trackFilter';

describe('track browser filter', () => {
  it.each([
    { name: '"all" and no text: every track', genre: 'all', text: '', out: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11] },
    { name: 'a genre chip', genre: 'lounge', text: '', out: [2, 7] },
    { name: '"jazz" finds the sub-genre under "all"', genre: 'all', text: 'jazz', out: [1] },
    { name: 'title, any case', genre: 'all', text: 'GROOVE', out: [9] },
    { name: 'sub-genre, any case', genre: 'all', text: 'pop', out: [6, 11] },
    { name: 'genre and text together', genre: 'indie', text: 'dream', out: [11] },
    { name: 'the text is not trimmed', genre: 'all', text: ' jazz', out: [] },
    { name: 'a genre without tracks', genre: 'synthwave', text: '', out: [] },
  ])('$name', ({ genre, text, out }) => {
    expect(browseFilter(catalogTracks, genre, text).map((t) => t.id)).toEqual(out);
  });
});
