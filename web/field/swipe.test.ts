import { describe, expect, it } from 'vitest';
import { dragMode, shownOffset, swipeOutcome } from './swipe';

describe('row swipes', () => {
  it.each([
    [0.3 * 390, 390, null],
    [0.35 * 390, 390, 'right'],
    [-0.35 * 390, 390, 'left'],
    [-0.34 * 390, 390, null],
    [130, 0, null], // width unknown: 375 px, 35 % = 131.25
    [132, 0, 'right'],
  ])('a travel of %d px on a %d px row: %s', (travel, width, outcome) => {
    expect(swipeOutcome(travel, width)).toBe(outcome);
  });

  it.each([
    [40, 40],
    [200, 96],
    [-300, -96],
  ])('a travel of %d px shows the row at %d px', (travel, shown) => {
    expect(shownOffset(travel)).toBe(shown);
  });

  it.each([
    ['undecided', 3, 4, 'undecided'],
    ['undecided', 4, 30, 'scroll'],
    ['undecided', 30, 8, 'swipe'],
    ['scroll', 200, 2, 'scroll'], // a drag that began vertical never moves the row
    ['swipe', 1, 200, 'swipe'],
  ] as const)('%s, then dx=%d dy=%d: %s', (mode, dx, dy, next) => {
    expect(dragMode(mode, dx, dy)).toBe(next);
  });
});
