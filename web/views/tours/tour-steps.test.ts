import { afterEach, describe, expect, it, vi } from 'vitest';
import { needsScroll, tooltipPosition, waitForTargets, type Placement } from './tour-steps';

const viewport = { width: 1280, height: 800 };
const target = { top: 300, left: 500, width: 100, height: 40 };

describe('tooltip position', () => {
  it.each<[Placement, { top: number; left: number }]>([
    ['top', { left: 400, top: 300 - 100 - 14 }],
    ['bottom', { left: 400, top: 340 + 14 }],
    ['left', { left: 500 - 300 - 14, top: 320 - 50 }],
    ['right', { left: 600 + 14, top: 320 - 50 }],
  ])('%s of the target', (placement, expected) => {
    expect(tooltipPosition(target, placement, 100, viewport)).toEqual(expected);
  });

  it.each([
    { name: 'past the left edge', box: { top: 300, left: 0, width: 40, height: 40 }, placement: 'bottom' as const, expected: { left: 12, top: 354 } },
    { name: 'past the right edge', box: { top: 300, left: 1260, width: 20, height: 40 }, placement: 'bottom' as const, expected: { left: 1280 - 300 - 12, top: 354 } },
    { name: 'above the window', box: { top: 20, left: 500, width: 100, height: 40 }, placement: 'top' as const, expected: { left: 400, top: 12 } },
    { name: 'below the window', box: { top: 760, left: 500, width: 100, height: 40 }, placement: 'bottom' as const, expected: { left: 400, top: 800 - 140 - 12 } },
  ])('is kept inside the window when $name', ({ box, placement, expected }) => {
    expect(tooltipPosition(box, placement, 140, viewport)).toEqual(expected);
  });

  it.each([
    [{ top: 79, left: 0, width: 10, height: 10 }, true],
    [{ top: 80, left: 0, width: 10, height: 10 }, false],
    [{ top: 700, left: 0, width: 10, height: 21 }, true],
    [{ top: 700, left: 0, width: 10, height: 20 }, false],
  ])('a target at %o needs scrolling: %s', (box, expected) => {
    expect(needsScroll(box, viewport)).toBe(expected);
  });
});

describe('waiting for targets', () => {
  afterEach(() => {
    vi.useRealTimers();
    document.body.innerHTML = '';
  });

  it.each([
    { name: 'all there late enough', addAt: 1000, wait: 5000, expected: true },
    { name: 'one missing past the wait', addAt: 6000, wait: 5000, expected: false },
  ])('$name → $expected', async ({ addAt, wait, expected }) => {
    vi.useFakeTimers();
    document.body.innerHTML = '<div class="a"></div>';
    setTimeout(() => document.body.insertAdjacentHTML('beforeend', '<div class="b"></div>'), addAt);
    const result = waitForTargets(['.a', '.b'], wait, () => false);
    await vi.advanceTimersByTimeAsync(7000);
    expect(await result).toBe(expected);
  });
});
