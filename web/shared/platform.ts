// Where the page runs and what the platform offers: the desktop host's scheme,
// the native mobile shell, the narrow-screen layout and haptics.
import { useSyncExternalStore } from 'react';

/** The desktop host serves the page from its own scheme. */
export const DESKTOP_SCHEME = 'tunevara:';

/** True for a page served by the desktop host (its own scheme). */
export function isDesktopScheme(loc: { protocol: string } | undefined = globalThis.location): boolean {
  return loc?.protocol === DESKTOP_SCHEME;
}

/** The native mobile shell's global, as far as the front end uses it. */
export interface NativeShell {
  isNativePlatform?: () => boolean;
  Plugins?: {
    Device?: { getId?: () => Promise<{ identifier?: string }> };
    Haptics?: { selectionChanged?: () => unknown };
  };
}

/** The native mobile shell, or null outside it. */
export function nativeShell(): NativeShell | null {
  try {
    const shell = (globalThis as { Capacitor?: NativeShell }).Capacitor;
    return shell?.isNativePlatform?.() === true ? shell : null;
  } catch {
    return null;
  }
}

export const NARROW_QUERY = '(max-width: 767px)';

function narrowQuery(): MediaQueryList | null {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function' ? window.matchMedia(NARROW_QUERY) : null;
}

function subscribeNarrow(onChange: () => void) {
  const mql = narrowQuery();
  if (!mql) return () => {};
  mql.addEventListener('change', onChange);
  return () => mql.removeEventListener('change', onChange);
}

/** True while the viewport is narrower than 768 CSS pixels; follows resizes. */
export function useNarrowScreen(): boolean {
  return useSyncExternalStore(subscribeNarrow, () => narrowQuery()?.matches ?? false, () => false);
}

/** A vibration where the platform offers one; nothing elsewhere. */
export function vibrate(pattern: number | number[]): void {
  try {
    if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate(pattern);
  } catch {
    // no vibration here
  }
}

/** A selection tick: the native shell's haptics, else a 5 ms vibration. */
export function selectionTick(): void {
  try {
    const haptics = nativeShell()?.Plugins?.Haptics;
    if (haptics?.selectionChanged) {
      void haptics.selectionChanged();
      return;
    }
  } catch {
    // fall back to a vibration
  }
  vibrate(5);
}
