import { isTrimOf } from './playbackTelemetry';

const list = (...ids: number[]) => ids.map((id) => ({ id }));

describe('isTrimOf: the played list after its cap dropped old entries is the same list', () => {
  it.each<[string, number[], number[], boolean]>([
    ['front entries dropped', [1, 2, 3, 4], [3, 4], true],
    ['front dropped and a pick appended', [1, 2, 3, 4], [2, 3, 4, 9], true],
    ['another list', [1, 2, 3, 4], [7, 8], false],
    ['same first id is not a trim (handled as unchanged)', [1, 2, 3], [1, 2, 3], false],
    ['a list that only shares one track', [1, 2, 3, 4], [3, 9, 4], false],
    ['an empty list', [1, 2], [], false],
  ])('%s', (_label, prev, next, expected) => {
    expect(isTrimOf(list(...prev), list(...next))).toBe(expected);
  });
});
