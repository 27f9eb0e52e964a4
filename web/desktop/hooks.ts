// The desktop hooks: host events relayed to the page, start at login, updates.
// Each does nothing when the page does not run in the desktop host.
import { useCallback, useEffect, useRef, useState } from 'react';
import { toast } from '@/shared/ui/toast';
import {
  EVENT_AUTORESUME_BOOT,
  EVENT_AUTOSTART_CHANGED,
  EVENT_RESUME_AFTER_RESTART,
  EVENT_TRAY_TOGGLE_PLAYBACK,
  EVENT_WILL_RESTART,
} from '@/shared/storage-keys';
import { isDesktopHost, listen, type UnlistenFn } from './bridge';
import { applyAutostartWish } from './autostart-wish';
import { autostart, checkUpdate, readyToRestart, relaunch } from './commands';
import { recordCrashLoop } from './crash-loop-notice';
import { recordStartupFact } from './startup-facts';
import { isNewerVersion } from './version-order';

export const HOST_EVENTS = {
  trayPlayPause: 'tray-play-pause',
  autoresumeOnBoot: 'audio:autoresume-on-boot',
  firstEnableToast: 'autostart:first-enable-toast',
  crashLoopDetected: 'app:crash-loop-detected',
  resumeAfterRestart: 'audio:resume-after-restart',
  willRestart: 'app:will-restart',
} as const;

export const FIRST_UPDATE_CHECK_MS = 30_000;
export const UPDATE_CHECK_PERIOD_MS = 14_400_000;
export const FIRST_ENABLE_TOAST_MS = 8_000;

const FIRST_ENABLE_TEXT = {
  fr: { text: 'Tunevara démarrera avec votre PC. Modifiable dans Réglages → Démarrage.', button: 'Compris' },
  en: { text: 'Tunevara will start with your PC. Change this in Settings → Startup.', button: 'Got it' },
} as const;

export function firstEnableTexts(language: string | undefined) {
  return (language ?? '').toLowerCase().startsWith('fr') ? FIRST_ENABLE_TEXT.fr : FIRST_ENABLE_TEXT.en;
}

function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return String(error);
}

/** Registers host listeners; removes those whose registration completed on unmount. */
function useHostListeners(pairs: [string, () => void][], enabled: boolean) {
  const latest = useRef(pairs);
  useEffect(() => {
    latest.current = pairs;
  });
  useEffect(() => {
    if (!enabled) return;
    let gone = false;
    const unlisteners: UnlistenFn[] = [];
    latest.current.forEach(([event], index) => {
      listen(event, () => latest.current[index]?.[1]())
        .then((off) => {
          if (gone) off();
          else unlisteners.push(off);
        })
        .catch((error) => console.warn(`[Desktop IPC] listen ${event} failed:`, error));
    });
    return () => {
      gone = true;
      for (const off of unlisteners.splice(0)) off();
    };
  }, [enabled]);
}

/** Tray play/pause, login start, restarts the host makes itself, and crash loop. */
export function useHostEvents(): void {
  const enabled = isDesktopHost();
  useHostListeners(
    [
      [HOST_EVENTS.trayPlayPause, () => window.dispatchEvent(new Event(EVENT_TRAY_TOGGLE_PLAYBACK))],
      [
        HOST_EVENTS.autoresumeOnBoot,
        () => {
          recordStartupFact('autostartLaunch');
          console.info('[Desktop IPC] autostart launch: dispatching auto-resume on boot to the player');
          window.dispatchEvent(new Event(EVENT_AUTORESUME_BOOT));
        },
      ],
      [
        HOST_EVENTS.resumeAfterRestart,
        () => {
          recordStartupFact('restartLaunch');
          console.info('[Desktop IPC] the host restarted itself: what was playing plays on');
          window.dispatchEvent(new Event(EVENT_RESUME_AFTER_RESTART));
        },
      ],
      [
        HOST_EVENTS.willRestart,
        () => {
          // The player saves where it is (synchronously, in its listener), then the host may go.
          window.dispatchEvent(new Event(EVENT_WILL_RESTART));
          readyToRestart().catch((error) => console.warn('[Desktop IPC] ready_to_restart failed:', error));
        },
      ],
      [
        HOST_EVENTS.crashLoopDetected,
        () => {
          recordStartupFact('crashLoop');
          recordCrashLoop();
          console.error('[Desktop IPC] crash loop detected at start-up: start at login was disabled');
        },
      ],
    ],
    enabled,
  );
}

export interface AutostartState {
  enabled: boolean | null;
  busy: boolean;
  error: string | null;
  /** The last failed toggle's own text (the host's, in French), for the settings screen. */
  failure: string | null;
  /** Applies the wish; resolves to whether it was applied. */
  toggle: (wish: boolean) => Promise<boolean>;
}

export interface AutostartOptions {
  /** Production service origin for the tracking post. */
  serviceOrigin?: string;
}

/** Start at login: whether it is registered, and a toggle that applies the user's wish. */
export function useAutostartState(options: AutostartOptions = {}): AutostartState {
  const enabledHost = isDesktopHost();
  const [enabled, setEnabled] = useState<boolean | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const serviceOrigin = options.serviceOrigin ?? import.meta.env.APP_SERVICE_ORIGIN;

  useEffect(() => {
    if (!enabledHost) return;
    let alive = true;
    autostart
      .isEnabled()
      .then((on) => alive && setEnabled(on))
      .catch((e) => {
        if (!alive) return;
        setError(`Failed to read autostart state: ${errorText(e)}`);
        // A registration that cannot be read counts as absent.
        setEnabled(false);
      });
    // Another screen's toggle changed it.
    const changed = (e: Event) => {
      const on = (e as CustomEvent<unknown>).detail;
      if (alive && typeof on === 'boolean') setEnabled(on);
    };
    window.addEventListener(EVENT_AUTOSTART_CHANGED, changed);
    return () => {
      alive = false;
      window.removeEventListener(EVENT_AUTOSTART_CHANGED, changed);
    };
  }, [enabledHost]);

  const toggle = useCallback(
    async (wish: boolean): Promise<boolean> => {
      if (!isDesktopHost()) return false;
      setBusy(true);
      setError(null);
      setFailure(null);
      try {
        await applyAutostartWish(wish);
        setEnabled(wish);
        window.dispatchEvent(new CustomEvent(EVENT_AUTOSTART_CHANGED, { detail: wish }));
        if (serviceOrigin) {
          fetch(`${serviceOrigin.replace(/\/+$/, '')}/api/tracking/events`, {
            method: 'POST',
            headers: { 'Content-Type': 'application/json' },
            body: JSON.stringify({
              event_type: wish ? 'autostart_enabled' : 'autostart_disabled',
              payload: { source: 'desktop-settings' },
            }),
            keepalive: true,
          }).catch(() => {});
        }
        return true;
      } catch (e) {
        setError(`Failed to toggle autostart: ${errorText(e)}`);
        setFailure(errorText(e));
        setEnabled(!wish);
        return false;
      } finally {
        setBusy(false);
      }
    },
    [serviceOrigin],
  );

  return { enabled, busy, error, failure, toggle };
}

/** Start at login: state, first-enable toast, and a toggle. */
export function useAutostart(options: AutostartOptions = {}): AutostartState {
  const enabledHost = isDesktopHost();
  useHostListeners(
    [
      [
        HOST_EVENTS.firstEnableToast,
        () => {
          recordStartupFact('firstRun');
          const t = firstEnableTexts(typeof navigator !== 'undefined' ? navigator.language : undefined);
          toast.info(t.text, {
            duration: FIRST_ENABLE_TOAST_MS,
            action: { label: t.button, onClick: () => {} },
          });
        },
      ],
    ],
    enabledHost,
  );

  return useAutostartState(options);
}

export type UpdateStatus =
  | 'idle'
  | 'checking'
  | 'upToDate'
  | 'available'
  | 'installing'
  | 'ready'
  | 'error'
  /** This copy does not update itself (the package manager does, or the build has updates off): no further checks. */
  | 'noSelfUpdate';

export interface AutoUpdateState {
  status: UpdateStatus;
  error: string | null;
  version: string | null;
  /** What the page says about updates when this copy does not update itself. */
  notice: string | null;
  checkNow: () => Promise<void>;
  relaunch: () => Promise<void>;
}

/**
 * Checks for updates 30 s after mount, then every 4 hours; installs without asking
 * (the host then restarts into the new version). Only a version newer than the
 * running one is installed; a copy that does not update itself (the package manager
 * updates it, or its build has updates off) is checked once.
 */
export function useAutoUpdate(): AutoUpdateState {
  const enabledHost = isDesktopHost();
  const [status, setStatus] = useState<UpdateStatus>('idle');
  const [error, setError] = useState<string | null>(null);
  const [version, setVersion] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const running = useRef(false);
  const noSelfUpdate = useRef(false);
  const alive = useRef(true);

  const checkNow = useCallback(async () => {
    if (!isDesktopHost() || running.current || noSelfUpdate.current) return;
    running.current = true;
    const set = <T,>(fn: (v: T) => void, v: T) => alive.current && fn(v);
    try {
      set(setStatus, 'checking' as UpdateStatus);
      const found = await checkUpdate();
      if (found && 'selfUpdate' in found) {
        noSelfUpdate.current = true;
        console.info('[useAutoUpdate]', found.message);
        set(setNotice, found.message as string | null);
        set(setStatus, 'noSelfUpdate' as UpdateStatus);
        return;
      }
      if (!found || !found.available || !isNewerVersion(found.version, found.currentVersion)) {
        if (found) found.close().catch(() => {});
        set(setStatus, 'upToDate' as UpdateStatus);
        return;
      }
      const update = found;
      set(setVersion, update.version ?? null);
      set(setStatus, 'available' as UpdateStatus);
      set(setStatus, 'installing' as UpdateStatus);
      try {
        await update.downloadAndInstall();
      } finally {
        update.close().catch(() => {});
      }
      set(setStatus, 'ready' as UpdateStatus);
    } catch (e) {
      const text = errorText(e);
      console.error('[useAutoUpdate] update failed:', text);
      set(setError, text as string | null);
      set(setStatus, 'error' as UpdateStatus);
    } finally {
      running.current = false;
    }
  }, []);

  useEffect(() => {
    alive.current = true;
    if (!enabledHost) return;
    let interval: ReturnType<typeof setInterval> | null = null;
    const first = setTimeout(() => {
      void checkNow();
      interval = setInterval(() => {
        if (noSelfUpdate.current && interval !== null) clearInterval(interval);
        else void checkNow();
      }, UPDATE_CHECK_PERIOD_MS);
    }, FIRST_UPDATE_CHECK_MS);
    return () => {
      alive.current = false;
      clearTimeout(first);
      if (interval !== null) clearInterval(interval);
    };
  }, [enabledHost, checkNow]);

  const doRelaunch = useCallback(async () => {
    if (!isDesktopHost()) return;
    await relaunch();
  }, []);

  return { status, error, version, notice, checkNow, relaunch: doRelaunch };
}
