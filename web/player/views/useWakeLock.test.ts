import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '@/desktop/fake-host';
import { useWakeLock } from './useWakeLock';

const flush = () => act(async () => {
  await new Promise((r) => setTimeout(r, 0));
});

function setWakeLock(value: unknown) {
  Object.defineProperty(navigator, 'wakeLock', { value, configurable: true });
}

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
  Reflect.deleteProperty(navigator, 'wakeLock');
});

describe('wake lock in the desktop host', () => {
  it.each([
    ['no screen wake lock', undefined],
    ['a refused screen wake lock', { request: () => Promise.reject(new Error('NotAllowedError')) }],
  ])('with %s, holds the screen saver through the host and releases it on leave', async (_name, wakeLock) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    setWakeLock(wakeLock);
    const host = new FakeHost({ keep_screen_awake: () => true });
    host.install();
    const view = renderHook(({ active }) => useWakeLock(active), { initialProps: { active: true } });
    await flush();
    expect(host.calls.filter((c) => c.cmd === 'keep_screen_awake').map((c) => c.args)).toEqual([{ on: true }]);
    view.rerender({ active: false });
    await flush();
    expect(host.calls.filter((c) => c.cmd === 'keep_screen_awake').map((c) => c.args)).toEqual([{ on: true }, { on: false }]);
  });

  it('a working screen wake lock needs no host command', async () => {
    const release = vi.fn(() => Promise.resolve());
    setWakeLock({ request: () => Promise.resolve({ release }) });
    const host = new FakeHost({ keep_screen_awake: () => true });
    host.install();
    const view = renderHook(() => useWakeLock(true));
    await flush();
    view.unmount();
    expect(release).toHaveBeenCalledTimes(1);
    expect(host.calls.some((c) => c.cmd === 'keep_screen_awake')).toBe(false);
  });
});
