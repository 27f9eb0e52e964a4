// Locks after a stretch without a mouse button, a key or a touch in the window.
import { useEffect } from 'react';

export const INACTIVITY_LOCK_MS = 300_000;
const ACTIVITY_EVENTS = ['mousedown', 'keydown', 'touchstart'] as const;

export function useInactivityLock(active: boolean, onIdle: () => void, delayMs = INACTIVITY_LOCK_MS): void {
  useEffect(() => {
    if (!active) return;
    let timer = window.setTimeout(onIdle, delayMs);
    const restart = () => {
      window.clearTimeout(timer);
      timer = window.setTimeout(onIdle, delayMs);
    };
    for (const name of ACTIVITY_EVENTS) window.addEventListener(name, restart, { capture: true, passive: true });
    return () => {
      window.clearTimeout(timer);
      for (const name of ACTIVITY_EVENTS) window.removeEventListener(name, restart, { capture: true });
    };
  }, [active, onIdle, delayMs]);
}
