// Desktop bootstrap: runs once per page load, before the first render, in every
// environment (outside the host the bridge calls fail and "unknown" is kept).
import type { DesktopMetadata } from './bridge';
import {
  clearBootCrashes,
  getAppVersion,
  isNotificationPermissionGranted,
  requestNotificationPermission,
} from './commands';

export const BOOT_CRASH_CLEAR_DELAY_MS = 30_000;

const UNKNOWN: DesktopMetadata = Object.freeze({ os: 'unknown', osVer: 'unknown', appVer: 'unknown' });

function injected(field: 'platform' | 'version'): Promise<string> {
  const facts = window.__TUNEVARA_OS__;
  const value = facts?.[field];
  if (typeof value !== 'string' || value === '') {
    return Promise.reject(new Error(`operating-system ${field} not provided by the host`));
  }
  return Promise.resolve(value);
}

async function detectMetadata(): Promise<DesktopMetadata> {
  try {
    const [os, osVer, appVer] = await Promise.all([injected('platform'), injected('version'), getAppVersion()]);
    if (typeof appVer !== 'string') throw new Error('get_app_version answered no text');
    return { os, osVer, appVer };
  } catch (error) {
    console.warn('[Desktop IPC] metadata detection failed', error);
    return { ...UNKNOWN };
  }
}

async function ensureNotificationPermission(): Promise<void> {
  try {
    const granted = await isNotificationPermissionGranted();
    if (!granted) await requestNotificationPermission();
  } catch (error) {
    console.warn('[Desktop IPC] notification permission failed', error);
  }
}

let clearTimer: ReturnType<typeof setTimeout> | null = null;

/** Resolves with the metadata once it is set on the window. */
export async function desktopBootstrap(): Promise<DesktopMetadata> {
  // The boot-crash file is cleared once the page has lived 30 s (counted from here).
  if (clearTimer !== null) clearTimeout(clearTimer);
  clearTimer = setTimeout(() => {
    clearTimer = null;
    clearBootCrashes().catch(() => {});
  }, BOOT_CRASH_CLEAR_DELAY_MS);

  const metadata = await detectMetadata();
  window.__TUNEVARA_DESKTOP__ = metadata;
  console.info('[Desktop IPC] bootstrapped', metadata);
  await ensureNotificationPermission();
  return metadata;
}
