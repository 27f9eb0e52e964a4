// The page's side of the bridge to the desktop host.
//
// The host injects, before the page's scripts run:
//   window.__TUNEVARA_DESKTOP_HOST__ = true
//   window.__TUNEVARA_INTERNALS__ = { invoke, transformCallback, unregisterCallback, runCallback }
//   window.__TUNEVARA_OS__ = { platform, version, locale }
// Commands answer a JSON value or reject with the host's error text. Events reach
// a callback registered with transformCallback as { event, id, payload }.
import { isDesktopScheme } from '@/shared/platform';

export interface HostInternals {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  transformCallback(fn: (message: unknown) => void, once?: boolean): number;
  unregisterCallback?(id: number): void;
  runCallback?(id: number, message: unknown): void;
}

export interface HostOsFacts {
  platform: string;
  version: string;
  locale: string;
}

export interface DesktopMetadata {
  os: string;
  osVer: string;
  appVer: string;
}

declare global {
  interface Window {
    __TUNEVARA_DESKTOP_HOST__?: boolean;
    __TUNEVARA_INTERNALS__?: HostInternals;
    __TUNEVARA_OS__?: HostOsFacts;
    __TUNEVARA_DESKTOP__?: DesktopMetadata;
  }
}

/** The host's own scheme and its fixed local host name. */
export const HOST_ORIGIN = 'tunevara://localhost';
export const HOST_LOCAL_HOSTNAME = 'tunevara.localhost';

/** Bridge test: the host marked this page as running inside it. */
export function isDesktopHost(): boolean {
  return typeof window !== 'undefined' && window.__TUNEVARA_DESKTOP_HOST__ === true;
}

/** Location test, from explicit facts (unit-testable). */
export function computeDesktopLocation(
  win: { __TUNEVARA_INTERNALS__?: unknown; location: { protocol: string; hostname: string; origin: string } },
): boolean {
  if (win.__TUNEVARA_INTERNALS__) return true;
  const { protocol, hostname, origin } = win.location;
  return origin === HOST_ORIGIN || isDesktopScheme({ protocol }) || hostname === HOST_LOCAL_HOSTNAME;
}

/** Location test, computed once when the main script loads. */
export const isDesktopLocation: boolean = typeof window !== 'undefined' ? computeDesktopLocation(window) : false;

export class BridgeUnavailableError extends Error {
  constructor() {
    super('Pont de bureau indisponible : la page ne tourne pas dans l’application Tunevara.');
    this.name = 'BridgeUnavailableError';
  }
}

function internals(): HostInternals {
  const api = typeof window !== 'undefined' ? window.__TUNEVARA_INTERNALS__ : undefined;
  if (!api || typeof api.invoke !== 'function') throw new BridgeUnavailableError();
  return api;
}

/** Calls a host command; fails with the host's error (its text, as sent). */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  return (await internals().invoke(cmd, args)) as T;
}

/** Registers a page function the host may call back (events, progress). */
export function transformCallback(fn: (message: unknown) => void, once = false): number {
  return internals().transformCallback(fn, once);
}

export function unregisterCallback(id: number): void {
  try {
    window.__TUNEVARA_INTERNALS__?.unregisterCallback?.(id);
  } catch {
    // the callback simply stays registered
  }
}

export interface HostEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export type UnlistenFn = () => void;

/**
 * Listens to a host event. Without a target the listener receives the event from
 * any source. Resolves, once the host registered it, to a function that removes it.
 */
export async function listen<T = unknown>(
  event: string,
  handler: (event: HostEvent<T>) => void,
  target?: string,
): Promise<UnlistenFn> {
  const callbackId = transformCallback((message) => handler(message as HostEvent<T>));
  let eventId: number;
  try {
    eventId = await invoke<number>('plugin:event|listen', {
      event,
      target: target ? { kind: 'WebviewWindow', label: target } : { kind: 'Any' },
      handler: callbackId,
    });
  } catch (error) {
    unregisterCallback(callbackId);
    throw error;
  }
  let removed = false;
  return () => {
    if (removed) return;
    removed = true;
    unregisterCallback(callbackId);
    unlisten(event, eventId).catch(() => {
      // the page is going away or the host already forgot it
    });
  };
}

export function unlisten(event: string, eventId: number): Promise<void> {
  return invoke<void>('plugin:event|unlisten', { event, eventId });
}
