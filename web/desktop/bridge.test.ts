import { afterEach, describe, expect, it, vi } from 'vitest';
import { BridgeUnavailableError, computeDesktopLocation, invoke, isDesktopHost, listen } from './bridge';
import {
  autostart,
  checkUpdate,
  getAppVersion,
  isNotificationPermissionGranted,
  loadStore,
  relaunch,
  Update,
  UPDATES_OFF_TEXT,
} from './commands';
import { FakeHost } from './fake-host';

afterEach(() => FakeHost.uninstall());

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('desktop tests', () => {
  it.each([
    ['host scheme', { protocol: 'tunevara:', hostname: 'localhost', origin: 'tunevara://localhost' }, false, true],
    ['fixed local host name', { protocol: 'http:', hostname: 'tunevara.localhost', origin: 'http://tunevara.localhost' }, false, true],
    ['plain web origin', { protocol: 'https:', hostname: 'app.example.fr', origin: 'https://app.example.fr' }, false, false],
    ['loopback with the host API', { protocol: 'http:', hostname: '127.0.0.1', origin: 'http://127.0.0.1:4173' }, true, true],
  ])('location test: %s', (_n, location, withApi, expected) => {
    expect(computeDesktopLocation({ location, __TUNEVARA_INTERNALS__: withApi ? {} : undefined })).toBe(expected);
  });

  it('bridge test follows the host flag only', () => {
    expect(isDesktopHost()).toBe(false);
    const host = new FakeHost();
    host.install();
    expect(isDesktopHost()).toBe(true);
  });
});

describe('command wrappers', () => {
  it('fail clearly outside the host', async () => {
    await expect(getAppVersion()).rejects.toBeInstanceOf(BridgeUnavailableError);
  });

  it('pass names and arguments, and reject with the host error text', async () => {
    const host = new FakeHost({
      get_app_version: () => '1.4.2',
      'plugin:autostart|is_enabled': () => true,
      'plugin:autostart|enable': () => {
        throw new Error('registry locked');
      },
    });
    host.install();
    await expect(getAppVersion()).resolves.toBe('1.4.2');
    await expect(autostart.isEnabled()).resolves.toBe(true);
    await expect(autostart.enable()).rejects.toBe('registry locked');
    await expect(invoke('nope')).rejects.toBe('unknown command nope');
  });

  it('key-value store: every operation carries the handle; absent keys read as undefined', async () => {
    const data = new Map<string, unknown>([['first_run_done', true]]);
    const host = new FakeHost({
      'plugin:store|load': (a) => (a.path === 'settings.json' ? 7 : 0),
      'plugin:store|set': (a) => (data.set(String(a.key), a.value), null),
      'plugin:store|get': (a) => [data.get(String(a.key)) ?? null, data.has(String(a.key))],
      'plugin:store|has': (a) => data.has(String(a.key)),
      'plugin:store|keys': () => [...data.keys()],
      'plugin:store|save': () => null,
      'plugin:resources|close': () => null,
    });
    host.install();
    const store = await loadStore('settings.json');
    await store.set('autostart_enabled', false);
    expect(await store.get('autostart_enabled')).toBe(false);
    expect(await store.get('missing')).toBeUndefined();
    expect(await store.has('first_run_done')).toBe(true);
    expect(await store.keys()).toEqual(['first_run_done', 'autostart_enabled']);
    await store.save();
    await store.close();
    const withRid = host.calls.filter((c) => c.cmd !== 'plugin:store|load');
    expect(withRid.every((c) => c.args.rid === 7)).toBe(true);
    expect(host.callsOf('plugin:store|load')[0].args).toEqual({ path: 'settings.json', options: {} });
  });

  it('updater: null without update; progress reaches the handler and its callback is released', async () => {
    const host = new FakeHost({ 'plugin:updater|check': () => null });
    host.install();
    expect(await checkUpdate()).toBeNull();

    host.handlers['plugin:updater|check'] = () => ({
      rid: 3,
      currentVersion: '1.0.0',
      version: '1.1.0',
      date: '2025-01-01T00:00:00Z',
      body: 'notes',
      rawJson: { version: '1.1.0' },
    });
    host.handlers['plugin:updater|download_and_install'] = (a) => {
      host.internals.runCallback(Number(a.onEvent), { event: 'Started', data: { contentLength: 10 } });
      host.internals.runCallback(Number(a.onEvent), { event: 'Finished' });
      return null;
    };
    const update = await checkUpdate();
    expect(update).toBeInstanceOf(Update);
    expect(update).toMatchObject({ available: true, version: '1.1.0', currentVersion: '1.0.0', body: 'notes' });
    const before = host.callbackCount();
    const events: string[] = [];
    await (update as Update).downloadAndInstall((e) => events.push(e.event));
    expect(events).toEqual(['Started', 'Finished']);
    expect(host.callsOf('plugin:updater|download_and_install')[0].args.rid).toBe(3);
    expect(host.callbackCount()).toBe(before);
  });

  it.each([
    [{ packageManaged: true, message: 'par apt' }, 'par apt'],
    [{ updatesOff: true }, UPDATES_OFF_TEXT],
  ])('updater: a copy that does not update itself (%o) is told apart from "no update"', async (answer, message) => {
    new FakeHost({
      'plugin:updater|check': () => ({ available: false, currentVersion: '1.0.0', ...answer }),
    }).install();
    expect(await checkUpdate()).toEqual({ selfUpdate: false, message });
  });

  it('relaunch and notification permission', async () => {
    const host = new FakeHost({
      'plugin:process|restart': () => null,
      'plugin:notification|is_permission_granted': () => true,
    });
    host.install();
    await relaunch();
    expect(host.callsOf('plugin:process|restart')).toHaveLength(1);
    // jsdom has no Notification: the host decides
    await expect(isNotificationPermissionGranted()).resolves.toBe(true);
  });
});

describe('events', () => {
  it('delivers { event, id, payload } and stops after unlisten', async () => {
    const host = new FakeHost();
    host.install();
    const seen: unknown[] = [];
    const off = await listen('tray-play-pause', (e) => seen.push(e));
    expect(host.callsOf('plugin:event|listen')[0].args).toMatchObject({ event: 'tray-play-pause', target: { kind: 'Any' } });
    host.emit('tray-play-pause');
    expect(seen).toEqual([{ event: 'tray-play-pause', id: 1, payload: null }]);
    off();
    await flush();
    expect(host.emit('tray-play-pause')).toBe(0);
    expect(seen).toHaveLength(1);
    expect(host.callsOf('plugin:event|unlisten')[0].args).toEqual({ event: 'tray-play-pause', eventId: 1 });
  });

  it('a start-up event sent before the page listened is delivered once', async () => {
    const host = new FakeHost();
    host.install();
    host.emitKept('audio:autoresume-on-boot');
    const first = vi.fn();
    const second = vi.fn();
    await listen('audio:autoresume-on-boot', first);
    await listen('audio:autoresume-on-boot', second);
    await flush();
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).not.toHaveBeenCalled();
  });

  it('a failed registration releases its callback', async () => {
    const host = new FakeHost({
      'plugin:event|listen': () => {
        throw new Error('refused');
      },
    });
    host.install();
    await expect(listen('x', () => {})).rejects.toBe('refused');
    expect(host.callbackCount()).toBe(0);
  });
});
