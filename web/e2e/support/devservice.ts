// A private instance of the local stand-in service for end-to-end tests: started
// once per worker on a free loopback port with a fresh temporary database, and
// ended (by PID) when the worker finishes.
//
// The built app talks to http://127.0.0.1:8787. Pages are pointed at this
// instance through `__TUNEVARA_TEST_CONFIG__`, set by an init script before the
// app's scripts run; the app honours it only because its own API base is a
// loopback address and the override names loopback addresses only. Unlike
// request interception, this also carries beacons and keep-alive requests sent
// while a page goes away, and WebSockets.
import { test as base, type Page } from '@playwright/test';
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const DEVSERVICE_DIR = resolve(dirname(fileURLToPath(import.meta.url)), '../../../devservice');

export interface DevService {
  url: string;
  /** GET/POST on the instance's inspection routes (JSON in, JSON out). */
  inspect<T = unknown>(path: string, body?: unknown, method?: string): Promise<T>;
  createUser(email: string, password?: string | null, role?: string): Promise<{ id: string; email: string }>;
  requests(): Promise<LoggedRequest[]>;
  clearRequests(): Promise<void>;
  trackingEvents(): Promise<StoredTrackingEvent[]>;
  failNext(path: string, status: number, times?: number): Promise<void>;
  outbox(): Promise<{ recipient: string; kind: string; subject: string; body: string }[]>;
}

export interface LoggedRequest {
  method: string;
  path: string;
  query: string;
  auth: 'none' | 'guest' | 'user' | 'invalid';
  origin: string | null;
  contentType: string | null;
}

export interface StoredTrackingEvent {
  id: number;
  event_id: string | null;
  event_type: string;
  salon_id: string | null;
  channel: string;
  payload: Record<string, unknown>;
}

async function startDevService(): Promise<{ service: DevService; stop: () => Promise<void> }> {
  if (!existsSync(join(DEVSERVICE_DIR, 'node_modules', 'tsx'))) {
    throw new Error(`devservice dependencies missing: run "npm ci" in ${DEVSERVICE_DIR} (scripts/bootstrap.sh does)`);
  }
  const dataDir = mkdtempSync(join(tmpdir(), 'tunevara-devservice-'));
  const child: ChildProcess = spawn(process.execPath, ['--import', 'tsx', 'src/main.ts'], {
    cwd: DEVSERVICE_DIR,
    env: {
      ...process.env,
      PORT: '0',
      HOST: '127.0.0.1',
      DATA_DIR: dataDir,
      DEVSERVICE_INSPECT: '1',
      DEVSERVICE_QUIET: '1',
      CHAT_DELAY_MS: '5',
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  const url = await new Promise<string>((resolveUrl, reject) => {
    const timer = setTimeout(() => reject(new Error(`devservice did not start within 30 s:\n${output}`)), 30_000);
    const onData = (chunk: Buffer) => {
      output += chunk.toString();
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(output);
      if (match) {
        clearTimeout(timer);
        resolveUrl(match[1]);
      }
    };
    child.stdout?.on('data', onData);
    child.stderr?.on('data', (chunk: Buffer) => (output += chunk.toString()));
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`devservice exited (${code}) before listening:\n${output}`));
    });
  });

  async function inspect<T>(path: string, body?: unknown, method?: string): Promise<T> {
    const response = await fetch(`${url}${path}`, {
      method: method ?? (body === undefined ? 'GET' : 'POST'),
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = (await response.json()) as T;
    if (!response.ok) throw new Error(`${path}: ${response.status} ${JSON.stringify(json)}`);
    return json;
  }

  const service: DevService = {
    url,
    inspect,
    createUser: (email, password, role) => inspect('/__dev/users', { email, password: password ?? undefined, role }),
    requests: async () => (await inspect<{ requests: LoggedRequest[] }>('/__dev/requests')).requests,
    clearRequests: async () => {
      await inspect('/__dev/requests', undefined, 'DELETE');
    },
    trackingEvents: async () => (await inspect<{ events: StoredTrackingEvent[] }>('/__dev/tracking-events')).events,
    failNext: async (path, status, times = 1) => {
      await inspect('/__dev/fail-next', { path, status, times });
    },
    outbox: async () => (await inspect<{ mails: { recipient: string; kind: string; subject: string; body: string }[] }>('/__dev/outbox')).mails,
  };

  async function stop() {
    if (child.exitCode === null && child.pid) {
      child.kill('SIGTERM');
      await new Promise<void>((done) => {
        const force = setTimeout(() => {
          if (child.exitCode === null) child.kill('SIGKILL');
          done();
        }, 5000);
        child.once('exit', () => {
          clearTimeout(force);
          done();
        });
      });
    }
    rmSync(dataDir, { recursive: true, force: true });
  }
  return { service, stop };
}

export interface AppSettings {
  /** Use the identity service of the instance (sign-in screens) instead of guest mode. */
  signIn?: boolean;
}

/** Points the page's build settings at the instance (before any app script runs). */
export async function useDevService(page: Page, service: DevService, settings: AppSettings = {}): Promise<void> {
  const config: Record<string, string> = {
    apiBase: service.url,
    serviceOrigin: service.url,
    supportOrigin: service.url,
    companySearchUrl: service.url,
  };
  if (settings.signIn) {
    config.supabaseUrl = service.url;
    config.supabaseAnonKey = 'devservice-public-anon-key';
    config.bypassAuth = 'false';
    // The challenge service's published always-pass key (a production build has no fallback).
    config.turnstileSiteKey = '1x00000000000000000000AA';
  }
  await page.addInitScript((c) => {
    (window as unknown as { __TUNEVARA_TEST_CONFIG__: unknown }).__TUNEVARA_TEST_CONFIG__ = c;
  }, config);
}

/**
 * Stands in for the challenge service's script (unreachable here): every
 * render and every reset hands out a new token after a short delay.
 */
export async function fakeChallenge(page: Page): Promise<void> {
  await page.context().route('https://challenges.cloudflare.com/**', async (route) => {
    const script = `
      (function () {
        var widgets = {}; var next = 0; var issued = 0;
        function issue(id) {
          var w = widgets[id]; if (!w) return;
          setTimeout(function () { if (widgets[id]) { issued += 1; w.token = 'test-token-' + issued; w.params.callback && w.params.callback(w.token); } }, 50);
        }
        window.turnstile = {
          render: function (el, params) { var id = 'w' + (++next); widgets[id] = { params: params, token: '' }; issue(id); return id; },
          reset: function (id) { if (widgets[id]) { widgets[id].token = ''; issue(id); } },
          remove: function (id) { delete widgets[id]; },
          getResponse: function (id) { return widgets[id] ? widgets[id].token : undefined; },
          isExpired: function () { return false; },
          execute: function () {},
          ready: function (cb) { cb(); }
        };
        window.__challengeTokensIssued = function () { return issued; };
        var match = /onload=([A-Za-z0-9_]+)/.exec(document.currentScript ? document.currentScript.src : '');
        var name = match ? match[1] : 'onloadTurnstileCallback';
        if (typeof window[name] === 'function') window[name]();
      })();`;
    await route.fulfill({ status: 200, contentType: 'application/javascript', body: script });
  });
}

/** Local storage of a device past the first-run dialogs (first load of the test only). */
export { seedReturningShop as seedFirstRunDone } from './home-fixtures';

/** Playwright test with a `devservice` fixture (one instance per worker). */
export const test = base.extend<object, { devservice: DevService }>({
  devservice: [
    // eslint-disable-next-line no-empty-pattern
    async ({}, provide) => {
      const { service, stop } = await startDevService();
      await provide(service).finally(stop);
    },
    { scope: 'worker', timeout: 60_000 },
  ],
});

export { expect } from '@playwright/test';
