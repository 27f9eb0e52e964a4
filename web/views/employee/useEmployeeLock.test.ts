import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { KEY_EMPLOYEE_COOLDOWN_UNTIL, KEY_EMPLOYEE_LOCKOUTS } from '@/shared/storage-keys';
import { useEmployeeLock } from './useEmployeeLock';
import { useInactivityLock } from './useInactivityLock';

const T0 = Date.UTC(2026, 11, 15, 10, 0, 0);

describe('employee lock timers (fixed clock)', () => {
  beforeEach(() => {
    localStorage.clear();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
    vi.setSystemTime(T0);
  });
  afterEach(() => vi.useRealTimers());

  it('a lock-out read at start ends by itself, without any press', () => {
    localStorage.setItem(KEY_EMPLOYEE_COOLDOWN_UNTIL, String(T0 + 45_000));
    localStorage.setItem(KEY_EMPLOYEE_LOCKOUTS, '1');
    const { result } = renderHook(() => useEmployeeLock());
    expect(result.current.cooldownUntil).toBe(T0 + 45_000);
    act(() => vi.advanceTimersByTime(44_000));
    expect(result.current.cooldownUntil).toBe(T0 + 45_000);
    act(() => vi.advanceTimersByTime(2_000));
    expect(result.current.cooldownUntil).toBe(0);
  });

  it('locks after five minutes without input; a key press restarts the wait', () => {
    const onIdle = vi.fn();
    renderHook(() => useInactivityLock(true, onIdle));
    act(() => vi.advanceTimersByTime(299_000));
    window.dispatchEvent(new KeyboardEvent('keydown'));
    act(() => vi.advanceTimersByTime(299_000));
    expect(onIdle).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1_000));
    expect(onIdle).toHaveBeenCalledTimes(1);
  });
});
