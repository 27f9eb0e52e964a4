import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { desktopBootstrap } from './bootstrap';
import { FakeHost } from './fake-host';

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'info').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  FakeHost.uninstall();
});

describe('desktop bootstrap', () => {
  it('in the host: metadata from the injected facts and the version; boot crashes cleared after 30 s', async () => {
    const host = new FakeHost({
      get_app_version: () => '2.0.1',
      clear_boot_crashes: () => null,
      'plugin:notification|is_permission_granted': () => true,
    });
    host.install({ platform: 'linux', version: '13', locale: 'fr-FR' });
    await desktopBootstrap();
    expect(window.__TUNEVARA_DESKTOP__).toEqual({ os: 'linux', osVer: '13', appVer: '2.0.1' });
    expect(console.info).toHaveBeenCalledWith('[Desktop IPC] bootstrapped', window.__TUNEVARA_DESKTOP__);
    expect(host.callsOf('plugin:notification|is_permission_granted')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(29_999);
    expect(host.callsOf('clear_boot_crashes')).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(host.callsOf('clear_boot_crashes')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(120_000);
    expect(host.callsOf('clear_boot_crashes')).toHaveLength(1);
  });

  it('any missing fact gives "unknown" for all three', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const host = new FakeHost({ get_app_version: () => '2.0.1', clear_boot_crashes: () => null });
    host.install(null);
    await desktopBootstrap();
    expect(window.__TUNEVARA_DESKTOP__).toEqual({ os: 'unknown', osVer: 'unknown', appVer: 'unknown' });
    expect(warn.mock.calls.map((c) => c[0])).toContain('[Desktop IPC] metadata detection failed');
  });

  it('in a plain browser: unknown metadata, both warnings, the app goes on', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(desktopBootstrap()).resolves.toEqual({ os: 'unknown', osVer: 'unknown', appVer: 'unknown' });
    expect(warn.mock.calls.map((c) => c[0])).toEqual([
      '[Desktop IPC] metadata detection failed',
      '[Desktop IPC] notification permission failed',
    ]);
    await vi.advanceTimersByTimeAsync(30_000); // the clear call fails silently
  });

  it('a reload reschedules the clear 30 s after the new start', async () => {
    const host = new FakeHost({ get_app_version: () => '1', clear_boot_crashes: () => null, 'plugin:notification|is_permission_granted': () => true });
    host.install();
    await desktopBootstrap();
    await vi.advanceTimersByTimeAsync(20_000);
    await desktopBootstrap(); // same module instance stands in for the new page
    await vi.advanceTimersByTimeAsync(20_000);
    expect(host.callsOf('clear_boot_crashes')).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(host.callsOf('clear_boot_crashes')).toHaveLength(1);
  });
});
