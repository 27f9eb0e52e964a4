import { decayWeight, historyStore, logPlay, parseHistory, recentlyDecayed, withLogged, HISTORY_LIMIT } from './playHistory';

const H = 3_600_000;

describe('play history', () => {
  it('logs newest first, once per track, at most 500 entries', () => {
    let list = Array.from({ length: HISTORY_LIMIT }, (_, i) => ({ trackId: i + 1, playedAt: i }));
    list = withLogged(list, 7, 1e9);
    expect(list).toHaveLength(HISTORY_LIMIT);
    expect(list[0]).toEqual({ trackId: 7, playedAt: 1e9 });
    expect(list.filter((e) => e.trackId === 7)).toHaveLength(1);
    list = withLogged(list, 9999, 1e9 + 1);
    expect(list).toHaveLength(HISTORY_LIMIT);
    expect(list.at(-1)!.trackId).toBe(HISTORY_LIMIT - 1);
  });

  it.each([
    [0, 1],
    [2 * H, 0.5],
    [4 * H, 0.25],
  ])('decays with a two-hour half-life (%i ms → %s)', (age, weight) => {
    expect(decayWeight([{ trackId: 3, playedAt: 10 * H - age }], 3, 10 * H)).toBeCloseTo(weight, 9);
    expect(decayWeight([], 3, 10 * H)).toBe(0);
  });

  it('lists as recent what weighs above 0.1 (about 6 h 39 min)', () => {
    const now = 100 * H;
    const list = [
      { trackId: 1, playedAt: now - 6.6 * H },
      { trackId: 2, playedAt: now - 6.7 * H },
    ];
    expect(recentlyDecayed(list, now).map((e) => e.trackId)).toEqual([1]);
  });

  it.each([
    ['not JSON list', { a: 1 }, undefined],
    ['bad entries dropped, duplicates once', [{ trackId: 1, playedAt: 5 }, { trackId: 'x' }, { trackId: 1, playedAt: 9 }, { trackId: 2 }], [{ trackId: 1, playedAt: 5 }, { trackId: 2, playedAt: 0 }]],
  ])('reads stored values: %s', (_l, raw, expected) => {
    expect(parseHistory(raw)).toEqual(expected);
  });

  it('writes through to storage, and an unreadable stored value reads as empty', () => {
    logPlay(4, 123);
    expect(JSON.parse(localStorage.getItem('tunevara:history')!)[0]).toEqual({ trackId: 4, playedAt: 123 });
    localStorage.setItem('tunevara:history', '{oops');
    historyStore.reload();
    expect(historyStore.get()).toEqual([]);
  });
});
