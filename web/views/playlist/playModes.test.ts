import { describe, expect, it } from 'vitest';
import { catalogPlaylists, catalogTracks } from '@/catalog';
import { shuffled, tracksForMode, type ModeContext } from './playModes';
import { similarHeading, similarPlaylists } from './similarPlaylists';

/** A small seeded generator, so the draws are the same on every run. */
function seeded(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const three = catalogTracks.slice(0, 3);
const ctx = (over: Partial<ModeContext> = {}): ModeContext => ({
  catalog: catalogTracks,
  businessType: null,
  banned: new Set(),
  random: seeded(7),
  now: new Date(2026, 0, 5, 12, 0),
  ...over,
});

describe('shuffle', () => {
  it('gives every order of three tracks equally often', () => {
    const random = seeded(42);
    const counts = new Map<string, number>();
    const draws = 60_000;
    for (let n = 0; n < draws; n++) {
      const key = shuffled(['a', 'b', 'c'], random).join('');
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    expect(counts.size).toBe(6);
    for (const c of counts.values()) expect(Math.abs(c / draws - 1 / 6)).toBeLessThan(0.01);
  });

  it('puts each of eight tracks first equally often and keeps every track once', () => {
    const random = seeded(3);
    const list = [1, 2, 3, 4, 5, 6, 7, 8];
    const first = new Array(9).fill(0);
    for (let n = 0; n < 40_000; n++) first[shuffled(list, random)[0]]++;
    for (const id of list) expect(Math.abs(first[id] / 40_000 - 1 / 8)).toBeLessThan(0.01);
    expect(shuffled(list, random).sort((a, b) => a - b)).toEqual(list);
  });

  it('leaves the given list alone', () => {
    const list = [1, 2, 3];
    shuffled(list, seeded(1));
    expect(list).toEqual([1, 2, 3]);
  });
});

describe('tracks each mode plays', () => {
  const ids = (l: { id: number }[]) => l.map((t) => t.id);

  it.each<[string, 'sequential' | 'shuffle', number[], number[]]>([
    ['in order, all of them', 'sequential', [], ids(three)],
    ['in order, banned ones left out', 'sequential', [three[1].id], [three[0].id, three[2].id]],
    ['every one banned: nothing', 'sequential', ids(three), []],
    ['shuffled, every one banned: nothing', 'shuffle', ids(three), []],
  ])('%s', (_l, mode, banned, expected) => {
    expect(ids(tracksForMode(mode, three, ctx({ banned: new Set(banned) })))).toEqual(expected);
  });

  it('shuffle plays the same tracks, banned ones left out', () => {
    const out = tracksForMode('shuffle', catalogTracks, ctx({ banned: new Set([catalogTracks[0].id]) }));
    expect(ids(out).sort((a, b) => a - b)).toEqual(ids(catalogTracks.slice(1)).sort((a, b) => a - b));
  });

  it('smart plays catalog tracks outside the playlist, never a banned one', () => {
    const spa = catalogPlaylists.find((p) => p.businessTypes.includes('spa'))!;
    const own = catalogTracks.filter((t) => spa.trackIds.includes(t.id));
    const banned = new Set([catalogTracks[5].id, catalogTracks[8].id]);
    const out = tracksForMode('smart', own, ctx({ banned }));
    expect(out.some((t) => !spa.trackIds.includes(t.id))).toBe(true);
    expect(out.some((t) => banned.has(t.id))).toBe(false);
  });

  it('smart without a business type plans for a restaurant', () => {
    const none = tracksForMode('smart', three, ctx({ businessType: null }));
    const restaurant = tracksForMode('smart', three, ctx({ businessType: 'restaurant' }));
    const gym = tracksForMode('smart', three, ctx({ businessType: 'gym' }));
    expect(ids(none)).toEqual(ids(restaurant));
    expect(ids(none)).not.toEqual(ids(gym));
  });
});

describe('similar playlists', () => {
  const p = (id: string, genres: string[], businessTypes: string[] = [], moods: string[] = []) => ({
    id,
    genres,
    businessTypes,
    moods,
  });
  const shown = p('me', ['jazz-swing', 'lounge'], ['bar'], ['chill']);

  it('ranks by 3 per genre, 2 per business type, 1 per mood; ties keep catalog order; none without a score', () => {
    const catalog = [
      p('mood-only', ['rock'], [], ['chill']),
      p('me', ['jazz-swing'], ['bar']),
      p('genre', ['lounge']),
      p('nothing', ['rock']),
      p('business+mood', [], ['bar'], ['chill']),
      p('genre2', ['jazz-swing']),
    ];
    expect(similarPlaylists(shown, catalog).map((x) => x.id)).toEqual(['genre', 'business+mood', 'genre2', 'mood-only']);
  });

  it('keeps at most eight', () => {
    const catalog = Array.from({ length: 12 }, (_, i) => p(`p${i}`, ['lounge']));
    expect(similarPlaylists(shown, catalog)).toHaveLength(8);
  });

  it.each<[string, ReturnType<typeof p>, string]>([
    ['the first genre', p('x', ['deep-house', 'pop'], ['gym']), 'Plus de deep house'],
    ['the business type without a known genre', p('x', ['zouk'], ['gym']), 'Plus pour salle de sport'],
    ['neither', p('x', ['zouk'], ['garage']), 'Playlists similaires'],
  ])('heading from %s', (_l, playlist, heading) => {
    expect(similarHeading(playlist)).toBe(heading);
  });
});
