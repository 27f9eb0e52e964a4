import { describe, expect, it } from 'vitest';
import { playRequest } from './playRequest';

const t = (id: number) => ({ id });
const list = [t(1), t(2), t(3), t(4)];
const ids = (l: { id: number }[] | null | undefined) => l?.map((x) => x.id);

describe('playRequest', () => {
  it.each<[string, number, number[], { track: number; list: number[]; index: number } | null]>([
    ['a request without banned tracks goes as it is', 1, [], { track: 2, list: [1, 2, 3, 4], index: 1 }],
    ['banned entries leave the list; the index follows the track', 2, [1], { track: 3, list: [2, 3, 4], index: 1 }],
    ['a banned track gives way to the next playable one', 1, [2], { track: 3, list: [1, 3, 4], index: 1 }],
    ['a banned tail wraps to the first playable one', 2, [3, 4], { track: 1, list: [1, 2], index: 0 }],
    ['every track banned: nothing plays', 0, [1, 2, 3, 4], null],
  ])('%s', (_l, index, banned, expected) => {
    const r = playRequest(list[index], list, index, new Set(banned));
    expect(r && { track: r.track.id, list: ids(r.list), index: r.index }).toEqual(expected);
  });

  it('a single banned track asked alone plays nothing', () => {
    expect(playRequest(t(5), null, undefined, new Set([5]))).toBeNull();
    expect(playRequest(t(5), null, undefined, new Set([6]))).toEqual({ track: t(5), list: null, index: undefined });
  });
});
