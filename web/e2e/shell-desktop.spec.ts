import { expect, test, type Page } from '@playwright/test';
import { quietService } from './shell-support';
import { seedReturningShop } from './support/home-fixtures';

/** Stands in for the desktop host's injected objects, before the page's scripts. */
async function fakeHost(page: Page, keptEvents: string[]) {
  await page.addInitScript((kept) => {
    const callbacks = new Map<number, (m: unknown) => void>();
    const listeners: { event: string; id: number; handler: number }[] = [];
    const pending = [...kept];
    const calls: string[] = [];
    let next = 1;
    const deliver = (l: { event: string; id: number; handler: number }) =>
      setTimeout(() => callbacks.get(l.handler)?.({ event: l.event, id: l.id, payload: null }), 0);
    const answers: Record<string, (a: Record<string, unknown>) => unknown> = {
      get_app_version: () => '1.2.3',
      clear_boot_crashes: () => null,
      'plugin:notification|is_permission_granted': () => true,
      'plugin:autostart|is_enabled': () => true,
      'plugin:updater|check': () => null,
      'plugin:event|listen': (a) => {
        const l = { event: String(a.event), id: next++, handler: Number(a.handler) };
        listeners.push(l);
        for (let i = pending.length - 1; i >= 0; i--) {
          if (pending[i] === l.event) {
            pending.splice(i, 1);
            deliver(l);
          }
        }
        return l.id;
      },
      'plugin:event|unlisten': () => null,
    };
    Object.defineProperty(window, '__TUNEVARA_OS__', { value: { platform: 'linux', version: '13', locale: 'fr-FR' } });
    Object.defineProperty(window, '__TUNEVARA_DESKTOP_HOST__', { value: true });
    Object.defineProperty(window, '__TUNEVARA_INTERNALS__', {
      value: {
        invoke: (cmd: string, args: Record<string, unknown> = {}) => {
          calls.push(cmd);
          const answer = answers[cmd];
          return answer ? Promise.resolve(answer(args)) : Promise.reject(`unknown command ${cmd}`);
        },
        transformCallback: (fn: (m: unknown) => void) => {
          const id = next++;
          callbacks.set(id, fn);
          return id;
        },
        unregisterCallback: (id: number) => callbacks.delete(id),
      },
    });
    (window as unknown as Record<string, unknown>).__fakeHost = {
      calls,
      emit: (event: string) => listeners.filter((l) => l.event === event).forEach(deliver),
    };
  }, keptEvents);
}

test.beforeEach(async ({ page }) => {
  await quietService(page);
  await seedReturningShop(page);
});

test('start-up events kept by the host reach the page: first-run toast in French, login start relayed', async ({ page }) => {
  await fakeHost(page, ['autostart:first-enable-toast', 'audio:autoresume-on-boot']);
  await page.addInitScript(() => {
    (window as unknown as { __boot: number }).__boot = 0;
    window.addEventListener('tunevara:autoresume-boot', () => (window as unknown as { __boot: number }).__boot++);
  });
  await page.goto('/');
  const toast = page.getByText('Tunevara démarrera avec votre PC. Modifiable dans Réglages → Démarrage.');
  await expect(toast).toBeVisible();
  await expect.poll(() => page.evaluate(() => (window as unknown as { __boot: number }).__boot)).toBe(1);
  expect(await page.evaluate(() => (window as unknown as { __TUNEVARA_DESKTOP__?: unknown }).__TUNEVARA_DESKTOP__)).toEqual({ os: 'linux', osVer: '13', appVer: '1.2.3' });
  await page.getByRole('button', { name: 'Compris' }).click();
  await expect(toast).toHaveCount(0);
});

test('the tray play/pause becomes the page event', async ({ page }) => {
  await fakeHost(page, []);
  await page.goto('/');
  await page.evaluate(() => {
    (window as unknown as { __tray: number }).__tray = 0;
    window.addEventListener('tunevara:tray-toggle-playback', () => (window as unknown as { __tray: number }).__tray++);
  });
  await expect.poll(() => page.evaluate(() => (window as unknown as { __fakeHost: { calls: string[] } }).__fakeHost.calls.filter((c) => c === 'plugin:event|listen').length)).toBe(6);
  await page.evaluate(() => (window as unknown as { __fakeHost: { emit: (e: string) => void } }).__fakeHost.emit('tray-play-pause'));
  await expect.poll(() => page.evaluate(() => (window as unknown as { __tray: number }).__tray)).toBe(1);
});

test('in a plain browser the page says "unknown" and registers nothing', async ({ page }) => {
  await page.goto('/');
  await expect.poll(() => page.evaluate(() => (window as unknown as { __TUNEVARA_DESKTOP__?: unknown }).__TUNEVARA_DESKTOP__ ?? null)).toEqual({ os: 'unknown', osVer: 'unknown', appVer: 'unknown' });
});
