import { describe, expect, it } from 'vitest';
import { catalogPlaylists, catalogTracks } from '@/catalog';
import { BUSINESS_PLAYLISTS } from '@/library';
import {
  greetingFor,
  playlistRow,
  playlistsForCard,
  resumeListening,
  rowPlayList,
  type SmartListBuilder,
} from './homeRules';
import { tracksOfPlaylist } from '../shared/playlist-tracks';

const at = (h: number, m: number) => new Date(2026, 0, 15, h, m, 0);

describe('greeting', () => {
  it.each([
    [0, 30, 'Bonjour'],
    [11, 59, 'Bonjour'],
    [12, 0, 'Bon après-midi'],
    [17, 59, 'Bon après-midi'],
    [18, 0, 'Bonsoir'],
    [23, 59, 'Bonsoir'],
  ])('%i:%i → %s', (h, m, text) => {
    expect(greetingFor(at(h, m))).toBe(text);
  });
});

const P = (id: string, trackIds: number[]) => ({ id, trackIds });
const small = [P('A', [1, 2]), P('B', [3]), P('C', [2, 3]), P('D', [4]), P('E', [5]), P('F', [6]), P('G', [7]), P('H', [8])];
const smallBusiness = { x: ['G', 'missing', 'A'], y: [] as string[] };
const hist = (...ids: number[]) => ids.map((trackId, i) => ({ trackId, playedAt: 1000 - i }));

describe('"Reprenez l\'écoute" ordering', () => {
  it.each([
    { name: 'no history, no card: catalog order', history: [], card: null, out: ['A', 'B', 'C', 'D', 'E', 'F'] },
    { name: 'played playlists first by count, ties in catalog order', history: hist(3, 2, 9), card: null, out: ['C', 'A', 'B', 'D', 'E', 'F'] },
    { name: "then the card's recommendations (unknown ids skipped)", history: hist(3, 2, 9), card: 'x', out: ['C', 'A', 'B', 'G', 'D', 'E'] },
    { name: 'a card without recommendations falls back to the catalog', history: [], card: 'office', out: ['A', 'B', 'C', 'D', 'E', 'F'] },
    { name: 'an empty list adds nothing before the catalog', history: hist(8), card: 'y', out: ['H', 'A', 'B', 'C', 'D', 'E'] },
    { name: 'only played ones first, never more than six', history: hist(8, 7, 6, 5, 4, 3), card: null, out: ['B', 'C', 'D', 'E', 'F', 'G'] },
  ])('$name', ({ history, card, out }) => {
    expect(resumeListening(small, history, card, smallBusiness).map((p) => p.id)).toEqual(out);
  });

  it('with the card "gym" and no history the catalog starts with its two playlists', () => {
    expect(resumeListening(catalogPlaylists, [], 'gym', BUSINESS_PLAYLISTS).map((p) => p.id)).toEqual([
      'movement',
      'cocktail-time',
      'morning-coffee',
      'soir-elegance',
      'zen-wellness',
      'modern-days',
    ]);
  });
});

describe('playlist row', () => {
  const calls: { ids: number[]; options: unknown }[] = [];
  const stub: SmartListBuilder<(typeof catalogTracks)[number]> = (tracks, options) => {
    calls.push({ ids: tracks.map((t) => t.id), options });
    return [...tracks].reverse();
  };

  it("uses the card's playlists in their order and each playlist's tracks in catalog order", () => {
    calls.length = 0;
    const row = playlistRow(catalogPlaylists, catalogTracks, 'cafe', 'lunch', BUSINESS_PLAYLISTS, stub);
    expect(row.map((p) => p.id)).toEqual(['morning-coffee', 'modern-days', 'zen-wellness']);
    // modern-days lists 6, 11, 10: the chain is built over them in catalog order
    expect(calls[1]).toEqual({
      ids: [6, 10, 11],
      options: { businessType: 'cafe', timeOfDay: 'lunch', avoidIds: [], maxTracks: 30 },
    });
    expect(row[1].dynamicTracks.map((t) => t.id)).toEqual([11, 10, 6]);
  });

  it('without a card: the first twelve catalog playlists, no business type', () => {
    calls.length = 0;
    const row = playlistRow(catalogPlaylists, catalogTracks, null, 'night', BUSINESS_PLAYLISTS, stub);
    expect(row.map((p) => p.id)).toEqual(catalogPlaylists.slice(0, 12).map((p) => p.id));
    expect(calls[0].options).toEqual({ businessType: undefined, timeOfDay: 'night', avoidIds: [], maxTracks: 30 });
  });

  it('a playlist matching no catalog track is chained over the whole catalog', () => {
    calls.length = 0;
    playlistRow([{ id: 'ghost', trackIds: [99] }], catalogTracks, null, 'morning', {}, stub);
    expect(calls[0].ids).toEqual(catalogTracks.map((t) => t.id));
  });

  it('the "▶" of a row card plays the dynamic tracks, else the playlist tracks', () => {
    const own = tracksOfPlaylist({ trackIds: [3, 99, 1] }, catalogTracks);
    expect(own.map((t) => t.id)).toEqual([3, 1]);
    expect(rowPlayList({ trackIds: [3, 1], dynamicTracks: [] }, catalogTracks).map((t) => t.id)).toEqual([3, 1]);
    expect(rowPlayList({ trackIds: [3, 1], dynamicTracks: [catalogTracks[4]] }, catalogTracks).map((t) => t.id)).toEqual([5]);
  });

  it('unknown recommended ids are dropped', () => {
    expect(playlistsForCard(small, 'x', smallBusiness).map((p) => p.id)).toEqual(['G', 'A']);
    expect(playlistsForCard(small, 'hotel', smallBusiness)).toHaveLength(small.length);
  });
});
