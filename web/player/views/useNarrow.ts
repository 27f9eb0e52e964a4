import { useSyncExternalStore } from 'react';

const QUERY = '(max-width: 767px)';

function mql(): MediaQueryList | null {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function' ? window.matchMedia(QUERY) : null;
}

function subscribe(cb: () => void) {
  const m = mql();
  if (!m) return () => {};
  m.addEventListener('change', cb);
  return () => m.removeEventListener('change', cb);
}

/** True while the viewport is narrower than 768 px; follows resizes live. */
export function useNarrow(): boolean {
  return useSyncExternalStore(subscribe, () => mql()?.matches ?? false, () => false);
}

/** A light haptic pulse where the platform offers vibration. */
export function pulse(pattern: number | number[]): void {
  try {
    if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate(pattern);
  } catch {
    /* ignored */
  }
}
