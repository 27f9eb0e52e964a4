import { afterEach, describe, expect, it, vi } from 'vitest';
import { capture, PENDING_CAPTURE_LIMIT, pendingCaptures, resetCapturesForTests } from './capture';
import { playbackEventInput } from './playback';

afterEach(() => {
  resetCapturesForTests();
  delete window.__posthog_dev;
  vi.restoreAllMocks();
});

describe('capture', () => {
  it('keeps captures in order, bounded, dropping the oldest', () => {
    for (let i = 0; i < PENDING_CAPTURE_LIMIT + 5; i++) capture('player_mode_changed', { i });
    const pending = pendingCaptures();
    expect(pending).toHaveLength(PENDING_CAPTURE_LIMIT);
    expect(pending[0].properties).toEqual({ i: 5 });
    expect(pending.at(-1)).toEqual({ event: 'player_mode_changed', properties: { i: PENDING_CAPTURE_LIMIT + 4 } });
  });

  it('only logs in the development flag mode, and a failing console never reaches the caller', () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => undefined);
    window.__posthog_dev = true;
    capture('schedule_launched');
    expect(log).toHaveBeenCalledWith('[posthog:dev]', 'schedule_launched', {});
    expect(pendingCaptures()).toEqual([]);
    log.mockImplementation(() => {
      throw new Error('console unavailable');
    });
    expect(() => capture('schedule_launched')).not.toThrow();
  });
});

describe('playback event', () => {
  it('fills the defaults and rounds the position', () => {
    expect(
      playbackEventInput({ trackId: 4, playedMs: 1234.6, completed: false, skipped: true, action: 'skip', sessionId: 's', skipReason: 'manual_next' }),
    ).toEqual({
      trackId: 4,
      playedMs: 1235,
      completed: false,
      skipped: true,
      skipReason: 'manual_next',
      action: 'skip',
      wasOwnerAction: true,
      sessionId: 's',
      businessType: 'restaurant',
    });
  });
});
