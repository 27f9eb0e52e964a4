import { act, render, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { toast } from 'sonner';
import { DesktopHooks } from './DesktopHooks';
import { FakeHost } from './fake-host';
import { FIRST_UPDATE_CHECK_MS, UPDATE_CHECK_PERIOD_MS, firstEnableTexts, useAutostart, useAutoUpdate } from './hooks';
import { getStartupFacts, resetStartupFacts } from './startup-facts';
import { PACKAGE_MANAGED_TEXT, UPDATES_OFF_TEXT } from './commands';
import { crashLoopNoticeStore } from './crash-loop-notice';

const flush = () => act(async () => {
  await new Promise((r) => setTimeout(r, 0));
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  FakeHost.uninstall();
  resetStartupFacts();
});

function hostWith(extra: ConstructorParameters<typeof FakeHost>[0] = {}) {
  const host = new FakeHost({ 'plugin:autostart|is_enabled': () => true, 'plugin:updater|check': () => null, ...extra });
  host.install();
  return host;
}

describe('host events', () => {
  it('relays tray, login start and crash loop; removes its listeners on unmount', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'info').mockImplementation(() => {});
    const host = hostWith();
    const tray = vi.fn();
    const boot = vi.fn();
    window.addEventListener('tunevara:tray-toggle-playback', tray);
    window.addEventListener('tunevara:autoresume-boot', boot);
    host.emitKept('audio:autoresume-on-boot'); // sent while the page was loading
    const view = render(<DesktopHooks />);
    await flush();
    expect(boot).toHaveBeenCalledTimes(1);
    expect(getStartupFacts().autostartLaunch).toBe(true);

    host.emit('tray-play-pause');
    host.emit('tray-play-pause');
    expect(tray).toHaveBeenCalledTimes(2);

    host.emit('app:crash-loop-detected');
    expect(error).toHaveBeenCalledTimes(1);
    expect(getStartupFacts().crashLoop).toBe(true);

    expect(host.listenerCount()).toBe(6);
    view.unmount();
    await flush();
    expect(host.listenerCount()).toBe(0);
    window.removeEventListener('tunevara:tray-toggle-playback', tray);
    window.removeEventListener('tunevara:autoresume-boot', boot);
  });

  it('a restart the host made itself: the page saves its place, answers, and resumes in the new copy', async () => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const host = hostWith({ ready_to_restart: () => null });
    const order: string[] = [];
    const save = () => order.push(`saved (answered: ${host.callsOf('ready_to_restart').length})`);
    const resume = vi.fn();
    window.addEventListener('tunevara:will-restart', save);
    window.addEventListener('tunevara:resume-after-restart', resume);
    host.emitKept('audio:resume-after-restart'); // the new copy's start-up event, sent while the page loaded
    render(<DesktopHooks />);
    await flush();
    expect(resume).toHaveBeenCalledTimes(1);
    expect(getStartupFacts().restartLaunch).toBe(true);
    expect(getStartupFacts().autostartLaunch).toBe(false);

    host.emit('app:will-restart');
    await flush();
    // Saved first, then the answer that lets the host go.
    expect(order).toEqual(['saved (answered: 0)']);
    expect(host.callsOf('ready_to_restart')).toHaveLength(1);

    host.emit('app:crash-loop-detected');
    expect(crashLoopNoticeStore.get()).toEqual(expect.any(Number));
    crashLoopNoticeStore.set(null);
    window.removeEventListener('tunevara:will-restart', save);
    window.removeEventListener('tunevara:resume-after-restart', resume);
  });

  it('in a plain browser registers nothing and never checks for updates', async () => {
    vi.useFakeTimers();
    // Bridge functions without the host's mark: any listen or update check would reach them.
    const host = hostWith();
    delete window.__TUNEVARA_DESKTOP_HOST__;
    render(<DesktopHooks />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(UPDATE_CHECK_PERIOD_MS + FIRST_UPDATE_CHECK_MS);
    });
    expect(host.calls).toEqual([]);
  });
});

describe('first-enable toast', () => {
  it.each([
    ['fr-FR', 'Tunevara démarrera avec votre PC. Modifiable dans Réglages → Démarrage.', 'Compris'],
    ['fr-CA', 'Tunevara démarrera avec votre PC. Modifiable dans Réglages → Démarrage.', 'Compris'],
    ['de-DE', 'Tunevara will start with your PC. Change this in Settings → Startup.', 'Got it'],
  ])('language %s', async (lang, text, button) => {
    expect(firstEnableTexts(lang)).toEqual({ text, button });
    vi.spyOn(navigator, 'language', 'get').mockReturnValue(lang);
    const info = vi.spyOn(toast, 'info').mockReturnValue(1);
    const host = hostWith();
    host.emitKept('autostart:first-enable-toast');
    render(<DesktopHooks />);
    await flush();
    expect(info).toHaveBeenCalledTimes(1);
    expect(info.mock.calls[0][0]).toBe(text);
    expect(info.mock.calls[0][1]).toMatchObject({ duration: 8000, action: { label: button } });
  });
});

describe('autostart toggle', () => {
  it('enables, stores the wish, saves, and posts the tracking event', async () => {
    const fetchSpy = vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('{}'));
    const stored: Record<string, unknown> = {};
    const host = hostWith({
      'plugin:autostart|is_enabled': () => false,
      'plugin:autostart|enable': () => null,
      'plugin:store|load': () => 4,
      'plugin:store|set': (a) => ((stored[String(a.key)] = a.value), null),
      'plugin:store|save': () => null,
      'plugin:resources|close': () => null,
    });
    const { result } = renderHook(() => useAutostart({ serviceOrigin: 'https://api.example.test' }));
    await flush();
    expect(result.current.enabled).toBe(false);
    await act(() => result.current.toggle(true));
    expect(result.current).toMatchObject({ enabled: true, busy: false, error: null });
    expect(stored).toEqual({ autostart_enabled: true });
    expect(host.callsOf('plugin:store|save')).toHaveLength(1);
    const [url, init] = fetchSpy.mock.calls[0];
    expect(url).toBe('https://api.example.test/api/tracking/events');
    expect(JSON.parse(String(init!.body))).toEqual({ event_type: 'autostart_enabled', payload: { source: 'desktop-settings' } });
  });

  it('on failure keeps the error text and the opposite of the wish', async () => {
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('{}'));
    hostWith({
      'plugin:autostart|disable': () => {
        throw new Error('access denied');
      },
      'plugin:store|load': () => 4,
      'plugin:store|set': () => null,
      'plugin:store|delete': () => true,
      'plugin:store|save': () => null,
      'plugin:resources|close': () => null,
    });
    const { result } = renderHook(() => useAutostart());
    await flush();
    await act(() => result.current.toggle(false));
    expect(result.current).toMatchObject({
      enabled: true,
      busy: false,
      error: 'Failed to toggle autostart: access denied',
      failure: 'access denied',
    });
  });

  it('a failed read keeps its error text', async () => {
    hostWith({
      'plugin:autostart|is_enabled': () => {
        throw new Error('no registry');
      },
    });
    const { result } = renderHook(() => useAutostart());
    await flush();
    expect(result.current.error).toBe('Failed to read autostart state: no registry');
  });
});

describe('update hook', () => {
  beforeEach(() => vi.useFakeTimers());

  it('checks 30 s after mount, then every 4 hours; an update is installed without asking', async () => {
    let answer: unknown = null;
    const host = hostWith({
      'plugin:updater|check': () => answer,
      'plugin:updater|download_and_install': () => null,
      'plugin:resources|close': () => null,
    });
    const { result } = renderHook(() => useAutoUpdate());
    expect(result.current.status).toBe('idle');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(FIRST_UPDATE_CHECK_MS);
    });
    expect(result.current.status).toBe('upToDate');
    expect(host.callsOf('plugin:updater|check')).toHaveLength(1);

    answer = { rid: 9, currentVersion: '1.0.0', version: '1.2.0' };
    await act(async () => {
      await vi.advanceTimersByTimeAsync(UPDATE_CHECK_PERIOD_MS - 1);
    });
    expect(host.callsOf('plugin:updater|check')).toHaveLength(1);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(result.current).toMatchObject({ status: 'ready', version: '1.2.0' });
    expect(host.callsOf('plugin:updater|download_and_install')[0].args.rid).toBe(9);
    expect(host.callsOf('plugin:resources|close').map((c) => c.args.rid)).toEqual([9]);
  });

  it.each([
    ['the running version', '1.0.0'],
    ['an older version', '0.9.0'],
    ['a pre-release of it', '1.0.0-rc.1'],
  ])('never installs %s; the handle is closed', async (_, offered) => {
    const host = hostWith({
      'plugin:updater|check': () => ({ rid: 4, currentVersion: '1.0.0', version: offered }),
      'plugin:updater|download_and_install': () => null,
      'plugin:resources|close': () => null,
    });
    const { result } = renderHook(() => useAutoUpdate());
    await act(async () => {
      await vi.advanceTimersByTimeAsync(FIRST_UPDATE_CHECK_MS);
    });
    expect(result.current.status).toBe('upToDate');
    expect(host.callsOf('plugin:updater|download_and_install')).toHaveLength(0);
    expect(host.callsOf('plugin:resources|close').map((c) => c.args.rid)).toEqual([4]);
  });

  it.each([
    { copy: 'updated by the package manager', answer: { packageManaged: true, message: PACKAGE_MANAGED_TEXT }, text: PACKAGE_MANAGED_TEXT },
    { copy: 'built with updates off', answer: { updatesOff: true, message: UPDATES_OFF_TEXT }, text: UPDATES_OFF_TEXT },
  ])('a copy $copy says so once and stops checking, without an error', async ({ answer, text }) => {
    const info = vi.spyOn(console, 'info').mockImplementation(() => {});
    const host = hostWith({
      'plugin:updater|check': () => ({ available: false, currentVersion: '1.0.0', ...answer }),
    });
    const { result } = renderHook(() => useAutoUpdate());
    await act(async () => {
      await vi.advanceTimersByTimeAsync(FIRST_UPDATE_CHECK_MS + 3 * UPDATE_CHECK_PERIOD_MS);
    });
    expect(result.current).toMatchObject({ status: 'noSelfUpdate', notice: text, error: null });
    expect(host.callsOf('plugin:updater|check')).toHaveLength(1);
    expect(info).toHaveBeenCalledWith('[useAutoUpdate]', text);
  });

  it('a failed check is logged, sets the error state, and later checks still run', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    let fail = true;
    const host = hostWith({
      'plugin:updater|check': () => {
        if (fail) throw new Error('offline');
        return null;
      },
    });
    const { result } = renderHook(() => useAutoUpdate());
    await act(async () => {
      await vi.advanceTimersByTimeAsync(FIRST_UPDATE_CHECK_MS);
    });
    expect(result.current).toMatchObject({ status: 'error', error: 'offline' });
    expect(error).toHaveBeenCalledWith('[useAutoUpdate] update failed:', 'offline');
    fail = false;
    await act(async () => {
      await vi.advanceTimersByTimeAsync(UPDATE_CHECK_PERIOD_MS);
    });
    expect(result.current.status).toBe('upToDate');
    expect(host.callsOf('plugin:updater|check')).toHaveLength(2);
  });
});
