import {
  arcDaypart,
  buildMoodArc,
  buildSmartList,
  camelotCompatible,
  contextScore,
  currentDaypart,
  historyPenalty,
  pickLeastRecent,
  pickSmartNext,
  transitionScore,
  type HistoryEntry,
} from './smartNext';
import { byId, fixtureTracks } from '../testing/fixtureTracks';

const HOUR = 3_600_000;

describe('Camelot wheel', () => {
  it.each([
    ['8A', ['8A', '9A', '7A', '8B', '3A', '11A', '5A']],
    ['12B', ['12B', '1B', '11B', '12A', '7B', '3B', '9B']],
    ['1A', ['1A', '2A', '12A', '1B', '8A', '4A', '10A']],
    ['13A', []],
    ['', []],
    ['toString', []],
  ])('%s → %j', (code, expected) => {
    expect(camelotCompatible(code)).toEqual(expected);
  });
});

describe('scores', () => {
  it.each([
    // worked examples: same key, far tempo and energy; then an incompatible key
    [3, 8, 53],
    [3, 9, 41],
    [3, 3, 98], // the neutral context (50) weighs 2.5, not 5
  ])('transition %i → %i scores %i', (a, b, score) => {
    expect(transitionScore(byId(a), byId(b))).toBe(score);
  });

  it('defaults missing tempo and energy to 100 BPM and 50', () => {
    expect(transitionScore({ id: 1 }, { id: 2 })).toBe(Math.round(0.35 * 30 + 25 + 20 + 15 + 2.5));
  });

  it.each([
    ['played 2 h ago', [{ trackId: 5, playedAt: 0 }], 2 * HOUR, 25],
    ['played just now', [{ trackId: 5, playedAt: 10 }], 10, 50],
    ['three plays just now are capped', [1, 2, 3].map(() => ({ trackId: 5, playedAt: 0 })), 0, 100],
    ['no playedAt counts as the epoch', [{ trackId: 5 }], 100 * HOUR, 50 * Math.pow(0.5, 50)],
    ['other ids do not count', [{ trackId: 6, playedAt: 0 }], 0, 0],
  ] as [string, HistoryEntry[], number, number][])('history penalty: %s', (_l, history, now, expected) => {
    expect(historyPenalty(5, history, now)).toBeCloseTo(expected, 9);
  });

  it.each([
    [null, 'morning', 50],
    ['restaurant', null, 50],
    ['cafe', 'morning', 50],
    ['restaurant', 'morning', 80], // |40 − 30| × 2
    ['gym', 'night', 10], // |40 − 85| × 2 = 90
    ['spa', 'lunch', 70],
  ] as const)('context score of track 3 for %s / %s is %i', (type, part, expected) => {
    expect(contextScore(byId(3), type, part)).toBe(expected);
  });
});

describe('dayparts', () => {
  it.each([
    [0, 'night', 'night'],
    [5, 'night', 'morning'],
    [6, 'morning', 'morning'],
    [10, 'morning', 'morning'],
    [11, 'lunch', 'lunch'],
    [13, 'lunch', 'lunch'],
    [14, 'afternoon', 'afternoon'],
    [18, 'evening', 'evening'],
    [21, 'night', 'evening'],
    [22, 'night', 'night'],
  ])('%i h: current %s, mood arc %s', (h, cur, arc) => {
    expect(currentDaypart(new Date(2026, 2, 1, h, 30))).toBe(cur);
    expect(arcDaypart(h)).toBe(arc);
  });
});

/** A deterministic random source cycling through the given values. */
const seq = (...values: number[]) => {
  let i = 0;
  return () => values[i++ % values.length];
};

describe('pickSmartNext', () => {
  const now = 1_000 * HOUR;
  const history: HistoryEntry[] = [2, 4, 6, 8, 10, 1].map((trackId, i) => ({ trackId, playedAt: now - i * 60_000 }));

  it('never picks an excluded id, the current track or the five latest plays', () => {
    for (let r = 0; r < 1; r += 0.01) {
      const pick = pickSmartNext(byId(3), history, fixtureTracks, { excludeIds: [11], random: seq(r, r), now });
      expect(pick).not.toBeNull();
      expect([3, 11, 2, 4, 6, 8, 10]).not.toContain(pick!.id);
    }
  });

  it('without a current track only the exclusion list applies', () => {
    const seen = new Set<number>();
    for (let r = 0; r < 1; r += 0.05) {
      const pick = pickSmartNext(null, history, fixtureTracks, { excludeIds: [1, 2, 3, 4, 5, 6, 7, 8, 9], random: () => r });
      seen.add(pick!.id);
    }
    expect([...seen].sort()).toEqual([10, 11]);
  });

  it.each([
    ['no candidates', byId(3), [], {}],
    ['everything excluded', byId(3), fixtureTracks, { excludeIds: fixtureTracks.map((t) => t.id) }],
    ['no current track, everything excluded', null, fixtureTracks, { excludeIds: fixtureTracks.map((t) => t.id) }],
  ] as const)('answers nothing with %s', (_l, cur, cands, opts) => {
    expect(pickSmartNext(cur, [], cands, opts)).toBeNull();
  });

  it('takes the best-scored track without exploration, a random member of the list with it', () => {
    const best = pickSmartNext(byId(3), [], fixtureTracks, { enableExploration: false, now });
    // From Bossa do Sol (8A, 110 BPM, energy 40) the best transition is Dîner aux Chandelles
    // (7A is a neighbouring key: 35; tempo too far: 0; energy 25: 12.5; history 15; context 2.5
    // = 65), ahead of Zen Garden (8B: 35 + 7.5 + 17.5 = 60) and Power Pulse (53).
    expect(best!.id).toBe(2);
    // A draw below 0.1 explores: the second draw then chooses the member.
    const explored = pickSmartNext(byId(3), [], fixtureTracks, { random: seq(0.05, 0.99), now });
    expect(explored!.id).not.toBe(best!.id);
    expect(pickSmartNext(byId(3), [], fixtureTracks, { random: seq(0.5), now })!.id).toBe(best!.id);
  });

  it('drops an outside artist heard twice in the last ten plays', () => {
    const cands = [byId(11), byId(5), byId(7)];
    // Track 11 scores best from track 6 (same genre family, close tempo/energy)…
    expect(pickSmartNext(byId(6), [], cands, { enableExploration: false, now })!.id).toBe(11);
    // …but after two plays of its artist further back in history it gives way.
    const h: HistoryEntry[] = [
      ...[1, 2, 3, 4, 8].map((trackId) => ({ trackId, playedAt: now - 10 * HOUR })),
      { trackId: 99, playedAt: now - 10 * HOUR, artist: byId(11).artist },
      { trackId: 98, playedAt: now - 10 * HOUR, artist: byId(11).artist },
    ];
    expect(pickSmartNext(byId(6), h, cands, { enableExploration: false, now })!.id).not.toBe(11);
    // A list of one artist skips the variety rule.
    expect(pickSmartNext(byId(6), h, [byId(11)], { enableExploration: false, now })!.id).toBe(11);
  });

  it.each([
    [5, 'lounge'],
    [4, 'chill'],
  ])('with %i weaker candidates of the same genre, picks %s', (count, genre) => {
    // A perfect transition of another genre against same-genre tracks that transition badly:
    // only the narrowing (five or more of the genre) can make a lounge track win.
    const perfect = { ...byId(7), id: 200, genre: 'chill', subgenre: 'Else' };
    const weakLounge = Array.from({ length: count }, (_, i) => ({
      ...byId(7),
      id: 100 + i,
      subgenre: 'Other',
      bpm: 140,
      energy: 90,
      camelot: '1B',
    }));
    const pick = pickSmartNext(byId(7), [], [perfect, ...weakLounge], { enableExploration: false, enableMMR: false, now });
    expect(pick!.genre).toBe(genre);
  });
});

describe('pickLeastRecent', () => {
  const now = 100 * HOUR;
  // Played an hour apart: 1 longest ago (six hours), 6 just now; 7 to 11 never.
  const history: HistoryEntry[] = [6, 5, 4, 3, 2, 1].map((id, i) => ({ trackId: id, playedAt: now - i * HOUR }));

  it.each<[string, number[], number | null, number[]]>([
    ['never-played tracks come first', [1, 2, 3, 7, 8, 9], 3, [7, 8]],
    ['else the third played longest ago', [1, 2, 3, 4, 5, 6], 6, [1, 2]],
    ['the current track only when it is the only one', [4], 4, [4]],
    ['nothing from an empty pool', [], 4, []],
  ])('%s', (_name, pool, current, among) => {
    for (const random of [0.01, 0.5, 0.99]) {
      const pick = pickLeastRecent(current === null ? null : byId(current), history, pool.map(byId), { now, random: () => random });
      if (among.length) expect(among).toContain(pick?.id);
      else expect(pick).toBeNull();
    }
  });
});

describe('buildSmartList', () => {
  it('is empty for a spa without genres (no chill track that calm)', () => {
    expect(buildSmartList(fixtureTracks, { businessType: 'spa' })).toEqual([]);
  });

  it('filters by the business profile, starts near the target energy and uses each track once', () => {
    const list = buildSmartList(fixtureTracks, { businessType: 'hotel' });
    expect(list.map((t) => t.id).sort((a, b) => a - b)).toEqual([1, 2, 5, 7]);
    expect(list[0].id).toBe(1); // energy 35 is closest to 40
  });

  it('honours explicit genres, the daypart tempo cap, avoided ids and the length cap', () => {
    const list = buildSmartList(fixtureTracks, { genres: ['lounge', 'edm'], timeOfDay: 'evening', avoidIds: [2] });
    expect(list.map((t) => t.id)).toEqual([7]); // 8 exceeds 100 BPM, 2 is avoided
    expect(buildSmartList(fixtureTracks, { maxTracks: 3 })).toHaveLength(3);
    expect(buildSmartList(fixtureTracks, { avoidIds: fixtureTracks.map((t) => t.id) })).toEqual([]);
  });
});

describe('buildMoodArc', () => {
  it('plans 68 steps for four hours but uses each of the eleven tracks once', () => {
    const arc = buildMoodArc(fixtureTracks, 'restaurant', 4, new Date(2026, 2, 1, 9));
    expect(arc).toHaveLength(11);
    expect(new Set(arc.map((t) => t.id)).size).toBe(11);
    // 9 h is morning for a restaurant: target 30, the closest energy first (track 5, energy 30).
    expect(arc[0].id).toBe(5);
  });

  it('is empty for an empty input and short for one hour of a long catalog', () => {
    expect(buildMoodArc([], 'bar')).toEqual([]);
    const many = Array.from({ length: 40 }, (_, i) => ({ ...byId(1), id: 1000 + i, energy: i * 2 }));
    expect(buildMoodArc(many, 'bar', 1, new Date(2026, 2, 1, 20))).toHaveLength(17);
  });
});
