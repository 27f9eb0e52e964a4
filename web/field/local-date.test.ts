import { afterEach, describe, expect, it } from 'vitest';
import { localIsoDate } from './local-date';

const original = process.env.TZ;
afterEach(() => {
  process.env.TZ = original;
});

describe("the date input's minimum", () => {
  it.each([
    // zone, instant, local date (the UTC date differs in every row but the last)
    ['Europe/Paris', '2031-03-03T23:30:00Z', '2031-03-04'], // 00:30 in Paris, still the 3rd in UTC
    ['Europe/Paris', '2031-07-31T22:15:00Z', '2031-08-01'], // summer time, across a month
    ['America/Martinique', '2031-03-04T02:30:00Z', '2031-03-03'], // 22:30 the evening before
    ['America/Martinique', '2032-01-01T03:59:00Z', '2031-12-31'], // across a year
    ['America/Martinique', '2031-03-04T04:00:00Z', '2031-03-04'], // midnight exactly
  ])('in %s at %s is %s', (zone, instant, expected) => {
    process.env.TZ = zone;
    expect(localIsoDate(new Date(instant))).toBe(expected);
  });
});
