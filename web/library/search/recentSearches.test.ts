import { describe, expect, it } from 'vitest';
import {
  addRecentSearch,
  clearRecentSearches,
  getRecentSearches,
  parseRecentSearches,
  recentSearchesStore,
  removeRecentSearch,
  withRecentSearch,
  withoutRecentSearch,
} from './recentSearches';

const KEY = 'tunevara:recent-searches';
const ten = ['a1', 'a2', 'a3', 'a4', 'a5', 'a6', 'a7', 'a8', 'a9', 'a10'];

describe('recent-search rules', () => {
  it.each([
    { name: 'newest first', list: ['lounge'], text: 'jazz', out: ['jazz', 'lounge'] },
    { name: 'trimmed', list: [], text: '  bossa  ', out: ['bossa'] },
    { name: 'blank ignored', list: ['x'], text: '   ', out: ['x'] },
    { name: 'case-insensitive duplicate replaced by the new spelling', list: ['lounge', 'jazz'], text: 'Jazz', out: ['Jazz', 'lounge'] },
    { name: 'an eleventh search drops the oldest', list: ten, text: 'new', out: ['new', ...ten.slice(0, 9)] },
    { name: 'moving an existing entry keeps ten', list: ten, text: 'A10', out: ['A10', ...ten.slice(0, 9)] },
  ])('add: $name', ({ list, text, out }) => {
    expect(withRecentSearch(list, text)).toEqual(out);
  });

  it('remove deletes exact matches only', () => {
    expect(withoutRecentSearch(['Jazz', 'jazz', 'lounge'], 'jazz')).toEqual(['Jazz', 'lounge']);
  });

  it.each([
    [['a', 'b'], ['a', 'b']],
    [{ a: 1 }, []],
    ['jazz', []],
    [null, []],
    [['a', 3, null, 'b'], ['a', 'b']],
  ])('parse %j', (raw, out) => {
    expect(parseRecentSearches(raw)).toEqual(out);
  });
});

describe('recent-search storage', () => {
  it('writes the array through, and clear deletes the key', () => {
    recentSearchesStore.set([]);
    addRecentSearch('jazz');
    addRecentSearch('Lounge');
    addRecentSearch('JAZZ');
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual(['JAZZ', 'Lounge']);
    removeRecentSearch('Lounge');
    expect(getRecentSearches()).toEqual(['JAZZ']);
    clearRecentSearches();
    expect(localStorage.getItem(KEY)).toBeNull();
    expect(getRecentSearches()).toEqual([]);
  });

  it('an unreadable stored value reads as empty', () => {
    localStorage.setItem(KEY, '{not json');
    recentSearchesStore.reload();
    expect(getRecentSearches()).toEqual([]);
    addRecentSearch('deep house');
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual(['deep house']);
  });
});
