import {
  advance,
  capPlaylist,
  formatTime,
  isEarlySkip,
  moveItem,
  peekNext,
  PLAYLIST_CAP,
  previousAction,
  type RuleState,
  type SmartContext,
} from './rules';
import type { Track } from '@/catalog';
import { byId, fixtureTracks } from '../testing/fixtureTracks';

const T = byId;
const base = (over: Partial<RuleState<Track>> = {}): RuleState<Track> => ({
  currentTrack: T(1),
  playlist: [T(1), T(2), T(3)],
  index: 0,
  queue: [],
  mode: 'sequential',
  repeat: 'off',
  serverPick: null,
  ...over,
});
const ctx = (over: Partial<SmartContext<Track>> = {}): SmartContext<Track> => ({
  history: [],
  catalog: fixtureTracks,
  businessType: 'restaurant',
  timeOfDay: 'lunch',
  random: () => 0.5,
  ...over,
});
const ids = (l: Track[]) => l.map((t) => t.id);

describe('peekNext', () => {
  it.each<[string, Partial<RuleState<Track>>, number | null]>([
    ['repeat one wins over everything', { repeat: 'one', queue: [T(9)] }, null],
    ['the queue head comes first', { queue: [T(9), T(8)] }, 9],
    ['shuffle never names a next track', { mode: 'shuffle' }, null],
    ['the next entry of the list', { index: 1 }, 3],
    ['end of list, repeat off', { index: 2 }, null],
    ['end of list, repeat all', { index: 2, repeat: 'all' }, 1],
    ['smart at the end: the server pick', { index: 2, mode: 'smart', serverPick: T(7) }, 7],
    ['smart inside the list: the next entry', { index: 0, mode: 'smart', serverPick: T(7) }, 2],
  ])('%s', (_l, over, expected) => {
    expect(peekNext(base(over), ctx())?.id ?? null).toBe(expected);
  });

  it('smart at the end picks a catalog track outside the list, without exploring', () => {
    const s = base({ index: 2, currentTrack: T(3), mode: 'smart' });
    // First draw below 0.1 (the explorer's trigger), second draw at the far end of its list.
    const explores = () => {
      let n = 0;
      return () => (n++ % 2 === 0 ? 0.01 : 0.99);
    };
    const calm = peekNext(s, ctx({ random: () => 0.5 }))!;
    expect([1, 2, 3]).not.toContain(calm.id);
    expect(peekNext(s, ctx({ random: explores() }))!.id).toBe(calm.id);
    // The same draws do explore elsewhere: the advance picks another track with them.
    const explored = advance(s, ctx({ random: explores() }));
    expect(explored.kind === 'go' && explored.playlist.at(-1)!.id).not.toBe(calm.id);
  });

  it('smart with the whole catalog in the list goes on with the least recently played', () => {
    const s = base({ playlist: fixtureTracks, index: 10, currentTrack: T(11), mode: 'smart' });
    const now = 10 * 3_600_000;
    // Played one after the other, a minute apart: 1 longest ago, 11 last.
    const history = fixtureTracks.map((t, i) => ({ trackId: t.id, playedAt: now - (11 - i) * 60_000 })).reverse();
    const peeked = peekNext(s, ctx({ history, now }));
    const r = advance(s, ctx({ history, now }));
    // The least recently played third of the ten others: tracks 1 to 4.
    expect([1, 2, 3, 4]).toContain(peeked!.id);
    expect(r.kind === 'go' && [1, 2, 3, 4].includes(r.playlist[r.index].id)).toBe(true);
  });
});

describe('advance', () => {
  it('inserts the queue head right after the current entry; the old next stays next', () => {
    const r = advance(base({ queue: [T(9), T(8)] }), ctx());
    expect(r).toMatchObject({ kind: 'go', index: 1 });
    if (r.kind !== 'go') return;
    expect(ids(r.playlist)).toEqual([1, 9, 2, 3]);
    expect(ids(r.queue)).toEqual([8]);
  });

  it('in shuffle with two tracks always changes track', () => {
    for (let x = 0; x < 1; x += 0.05) {
      const r = advance(base({ mode: 'shuffle', playlist: [T(1), T(2)], index: 0 }), ctx({ random: () => x }));
      expect(r).toMatchObject({ kind: 'go', index: 1 });
    }
  });

  it.each<[string, Partial<RuleState<Track>>, number | 'stop']>([
    ['steps to the next entry', { index: 0 }, 1],
    ['stops at the end without repeat', { index: 2 }, 'stop'],
    ['wraps under repeat all', { index: 2, repeat: 'all' }, 0],
    ['shuffle of one entry follows the list rules', { mode: 'shuffle', playlist: [T(1)] }, 'stop'],
  ])('%s', (_l, over, expected) => {
    const r = advance(base(over), ctx());
    expect(r.kind === 'go' ? r.index : 'stop').toBe(expected);
  });

  it('smart at the end consumes the server pick, or appends the track that was faded in', () => {
    const withServer = advance(base({ index: 2, mode: 'smart', serverPick: T(7) }), ctx());
    expect(withServer).toMatchObject({ kind: 'go', index: 3, serverPick: null });
    if (withServer.kind === 'go') expect(ids(withServer.playlist)).toEqual([1, 2, 3, 7]);
    // The explorer would pick something else (random 0.01 explores), but the faded-in pick is kept.
    const s = base({ index: 2, currentTrack: T(3), mode: 'smart' });
    const r = advance(s, ctx({ random: () => 0.01 }), T(10));
    expect(r.kind === 'go' && r.playlist.at(-1)!.id).toBe(10);
    // A server pick that arrived during the fade does not replace what was faded in.
    const late = advance({ ...s, serverPick: T(7) }, ctx(), T(10));
    expect(late).toMatchObject({ kind: 'go', serverPick: null });
    expect(late.kind === 'go' && late.playlist.at(-1)!.id).toBe(10);
  });

  it('a switch to shuffle during a fade keeps the track that was faded in', () => {
    const r = advance(base({ mode: 'shuffle', index: 0 }), ctx({ random: () => 0.9 }), T(2));
    expect(r).toMatchObject({ kind: 'go', index: 1 });
  });

  it('keeps the stored list bounded in an all-day smart run', () => {
    let s = base({ mode: 'smart', playlist: [T(1)], index: 0, currentTrack: T(1) });
    const cat = Array.from({ length: 2000 }, (_, i) => ({ ...T(1 + (i % 11)), id: 100 + i }));
    for (let n = 0; n < 1000; n++) {
      const r = advance(s, ctx({ catalog: cat, random: () => 0.5 }));
      if (r.kind !== 'go') throw new Error('stopped');
      s = { ...s, playlist: r.playlist, index: r.index, currentTrack: r.playlist[r.index] };
    }
    expect(s.playlist.length).toBeLessThanOrEqual(PLAYLIST_CAP);
    expect(s.playlist[s.index]).toBe(s.currentTrack);
  });
});

describe('small rules', () => {
  it('capPlaylist drops only entries well before the current one', () => {
    const list = Array.from({ length: PLAYLIST_CAP + 10 }, (_, i) => i);
    expect(capPlaylist(list, 5)).toEqual({ list, index: 5 }); // nothing old enough to drop
    const r = capPlaylist(list, 200);
    expect(r.list.length).toBe(PLAYLIST_CAP);
    expect(r.list[r.index]).toBe(200);
  });

  it.each([
    [2.9, 0, 'none'],
    [3.1, 0, 'restart'],
    [2.9, 2, 'back'],
  ] as const)('previous at %s s on index %i: %s', (pos, index, expected) => {
    expect(previousAction(pos, index)).toBe(expected);
  });

  it.each([
    [79.9, 100, true],
    [80, 100, false],
    [10, 0, false],
  ])('a skip at %s of %s is early: %s', (p, d, expected) => {
    expect(isEarlySkip(p, d)).toBe(expected);
  });

  it.each([
    [65.9, '1:05'],
    [0, '0:00'],
    [Number.NaN, '0:00'],
    [600, '10:00'],
  ])('formats %s as %s', (s, text) => {
    expect(formatTime(s)).toBe(text);
  });

  it('moves a queue entry from one index to another', () => {
    expect(moveItem(['a', 'b', 'c'], 0, 2)).toEqual(['b', 'c', 'a']);
    expect(moveItem(['a', 'b', 'c'], 2, 0)).toEqual(['c', 'a', 'b']);
    expect(moveItem(['a'], 0, 3)).toEqual(['a']);
  });
});

describe('banned tracks', () => {
  const banned = (...trackIds: number[]) => ctx({ banned: new Set(trackIds) });

  it.each<[string, Partial<RuleState<Track>>, number[], number | null]>([
    ['a banned queue head is passed over', { queue: [T(9), T(8)] }, [9], 8],
    ['the next entry after a banned one', { index: 0 }, [2], 3],
    ['nothing after the banned tail', { index: 0 }, [2, 3], null],
    ['repeat all wraps to the first playable entry', { index: 2, repeat: 'all', currentTrack: T(3) }, [1], 2],
    ['a banned server pick gives way to a client pick', { index: 2, mode: 'smart', serverPick: T(7) }, [7], -1],
  ])('peek: %s', (_l, over, ids, expected) => {
    const next = peekNext(base(over), banned(...ids));
    if (expected === -1) {
      expect(next).not.toBeNull();
      expect(ids).not.toContain(next!.id);
    } else expect(next?.id ?? null).toBe(expected);
  });

  it.each<[string, Partial<RuleState<Track>>, number[], number | 'stop']>([
    ['steps over a banned entry', { index: 0 }, [2], 3],
    ['stops when only banned entries follow', { index: 0 }, [2, 3], 'stop'],
    ['repeat all wraps past a banned first entry', { index: 2, repeat: 'all' }, [1], 2],
  ])('advance: %s', (_l, over, ids, expected) => {
    const r = advance(base(over), banned(...ids));
    expect(r.kind === 'go' ? r.playlist[r.index].id : 'stop').toBe(expected);
  });

  it('drops banned queue entries on the way', () => {
    const r = advance(base({ queue: [T(9), T(8), T(7)] }), banned(9, 7));
    expect(r.kind === 'go' && ids(r.playlist)).toEqual([1, 8, 2, 3]);
    expect(r.kind === 'go' && r.queue).toEqual([]);
  });

  it('shuffle never lands on a banned entry, whatever the draw', () => {
    const s = base({ mode: 'shuffle', playlist: fixtureTracks, index: 0, currentTrack: fixtureTracks[0] });
    const bannedIds = [fixtureTracks[3].id, fixtureTracks[4].id, fixtureTracks[10].id];
    for (let x = 0; x < 1; x += 0.01) {
      const r = advance(s, banned(...bannedIds));
      const rr = advance(s, { ...banned(...bannedIds), random: () => x });
      for (const res of [r, rr]) {
        if (res.kind !== 'go') throw new Error('stopped');
        expect(bannedIds).not.toContain(res.playlist[res.index].id);
        expect(res.index).not.toBe(0);
      }
    }
  });

  it('shuffle draws every other playable entry equally often', () => {
    const s = base({ mode: 'shuffle', playlist: [T(1), T(2), T(3), T(4), T(5)], index: 1, currentTrack: T(2) });
    const counts = new Map<number, number>();
    const draws = 4000;
    for (let n = 0; n < draws; n++) {
      const r = advance(s, ctx({ random: () => (n + 0.5) / draws, banned: new Set([4]) }));
      if (r.kind === 'go') counts.set(r.playlist[r.index].id, (counts.get(r.playlist[r.index].id) ?? 0) + 1);
    }
    expect([...counts.keys()].sort()).toEqual([1, 3, 5]);
    for (const c of counts.values()) expect(Math.abs(c - draws / 3)).toBeLessThanOrEqual(1);
  });

  it('smart selection never picks a banned catalog track', () => {
    const s = base({ index: 2, currentTrack: T(3), mode: 'smart' });
    const open = fixtureTracks.filter((t) => ![1, 2, 3].includes(t.id));
    const bannedIds = open.slice(0, open.length - 1).map((t) => t.id);
    for (let x = 0; x < 1; x += 0.05) {
      const r = advance(s, { ...banned(...bannedIds), random: () => x });
      expect(r.kind === 'go' && r.playlist[r.index].id).toBe(open[open.length - 1].id);
    }
    // Every track outside the list banned: the list's own tracks come back, least recent first.
    const back = advance(s, banned(...open.map((t) => t.id)));
    expect(back.kind === 'go' && [1, 2].includes(back.playlist[back.index].id)).toBe(true);
  });

  it('a banned faded-in pick is not kept', () => {
    const s = base({ index: 2, currentTrack: T(3), mode: 'smart' });
    const r = advance(s, banned(10), T(10));
    expect(r.kind === 'go' && r.playlist.at(-1)!.id).not.toBe(10);
  });
});
