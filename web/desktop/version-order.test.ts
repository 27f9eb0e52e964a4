import { describe, expect, it } from 'vitest';
import { isNewerVersion } from './version-order';

describe('isNewerVersion', () => {
  it.each([
    ['0.2.0', '0.1.0', true],
    ['0.1.1', '0.1.0', true],
    ['1.0.0', '0.9.9', true],
    ['0.10.0', '0.9.0', true],
    ['v0.2.0', '0.1.0', true],
    ['0.1.0', '0.1.0-rc.1', true],
    ['0.1.0-rc.2', '0.1.0-rc.1', true],
    ['0.1.0', '0.1.0', false],
    ['0.0.9', '0.1.0', false],
    ['0.1.0-rc.1', '0.1.0', false],
    ['0.9.0', '0.10.0', false],
    ['banana', '0.1.0', false],
    ['0.2.0', 'unknown', false],
  ])('%s over %s: %s', (offered, running, newer) => {
    expect(isNewerVersion(offered, running)).toBe(newer);
  });
});
