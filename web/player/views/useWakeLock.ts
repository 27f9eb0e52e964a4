// Keeps the display awake while a view is active: with the page's screen wake lock
// where it works (asked again when the page becomes visible without one), else,
// in the desktop host, by holding the desktop's screen saver until the view goes.
import { useEffect } from 'react';
import { isDesktopHost, keepScreenAwake } from '@/desktop';

type Sentinel = { release: () => Promise<void>; released?: boolean; addEventListener?: (t: string, cb: () => void) => void };
type WakeLockApi = { request: (type: 'screen') => Promise<Sentinel> };

function api(): WakeLockApi | null {
  const n = typeof navigator !== 'undefined' ? (navigator as Navigator & { wakeLock?: WakeLockApi }) : null;
  return n && n.wakeLock && typeof n.wakeLock.request === 'function' ? n.wakeLock : null;
}

export function useWakeLock(active: boolean): { supported: boolean } {
  const supported = api() !== null || isDesktopHost();
  useEffect(() => {
    if (!active) return;
    const wl = api();
    let gone = false;
    let lock: Sentinel | null = null;
    let hostHeld = false;
    const holdThroughHost = () => {
      if (hostHeld || gone || !isDesktopHost()) return;
      hostHeld = true;
      keepScreenAwake(true).catch((e) => console.warn('[useWakeLock] host request failed:', e));
    };
    const request = () => {
      if (!wl) return holdThroughHost();
      if (lock && !lock.released) return;
      wl.request('screen').then(
        (l) => {
          if (gone) {
            l.release().catch(() => {});
            return;
          }
          lock = l;
          l.addEventListener?.('release', () => {
            if (lock === l) lock = null;
          });
        },
        (e) => {
          console.warn('[useWakeLock] request failed:', e);
          holdThroughHost();
        },
      );
    };
    const onVisible = () => {
      if (document.visibilityState === 'visible' && !lock && !hostHeld) request();
    };
    request();
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      gone = true;
      document.removeEventListener('visibilitychange', onVisible);
      lock?.release().catch(() => {});
      lock = null;
      if (hostHeld) keepScreenAwake(false).catch(() => {});
    };
  }, [active]);
  return { supported };
}
