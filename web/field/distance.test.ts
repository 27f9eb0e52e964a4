import { describe, expect, it } from 'vitest';
import { distanceMetres, formatDistance, sortByDistance } from './distance';

describe('distances', () => {
  it.each([
    [0, '0m'],
    [850.4, '850m'],
    [999, '999m'],
    [999.4, '999m'],
    [999.6, '1.0km'],
    [1000, '1.0km'],
    [1320, '1.3km'],
    [1349.9, '1.3km'],
    [12_960, '13.0km'],
  ])('%d m reads %s', (metres, text) => {
    expect(formatDistance(metres)).toBe(text);
  });

  it('measures a great circle on the 6371 km sphere', () => {
    // One degree of latitude: 6371000 · π / 180.
    expect(distanceMetres({ latitude: 48, longitude: 2 }, { latitude: 49, longitude: 2 })).toBeCloseTo(111_194.9, 0);
    // Paris (Montorgueil) to Lyon (Terreaux): about 392 km.
    expect(distanceMetres({ latitude: 48.8647, longitude: 2.3469 }, { latitude: 45.7674, longitude: 4.834 }) / 1000).toBeCloseTo(392, 0);
  });

  it('sorts nearest first, places without coordinates last in their own order', () => {
    const here = { latitude: 48.8647, longitude: 2.3469 };
    const items = [
      { id: 'far', latitude: 48.8539, longitude: 2.3714 },
      { id: 'none-1', latitude: null, longitude: null },
      { id: 'near', latitude: '48.8650', longitude: '2.3470' },
      { id: 'none-2' },
      { id: 'mid', latitude: 48.8676, longitude: 2.3476 },
    ];
    expect(sortByDistance(items, here).map((m) => m.item.id)).toEqual(['near', 'mid', 'far', 'none-1', 'none-2']);
    expect(sortByDistance(items, null).map((m) => [m.item.id, m.metres])).toEqual(items.map((i) => [i.id, null]));
  });
});
