// Keeps the display awake while a view is active, where the platform offers a
// screen wake lock; asks again when the page becomes visible without one.
import { useEffect } from 'react';

type Sentinel = { release: () => Promise<void>; released?: boolean; addEventListener?: (t: string, cb: () => void) => void };
type WakeLockApi = { request: (type: 'screen') => Promise<Sentinel> };

function api(): WakeLockApi | null {
  const n = typeof navigator !== 'undefined' ? (navigator as Navigator & { wakeLock?: WakeLockApi }) : null;
  return n && n.wakeLock && typeof n.wakeLock.request === 'function' ? n.wakeLock : null;
}

export function useWakeLock(active: boolean): { supported: boolean } {
  const supported = api() !== null;
  useEffect(() => {
    const wl = api();
    if (!active || !wl) return;
    let gone = false;
    let lock: Sentinel | null = null;
    const request = () => {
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
        (e) => console.warn('[useWakeLock] request failed:', e),
      );
    };
    const onVisible = () => {
      if (document.visibilityState === 'visible' && !lock) request();
    };
    request();
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      gone = true;
      document.removeEventListener('visibilitychange', onVisible);
      lock?.release().catch(() => {});
      lock = null;
    };
  }, [active]);
  return { supported };
}
