// Field mode's four kinds of haptic feedback: the mobile shell's haptics, else a
// short vibration; nothing on the desktop.
import { nativeShell, selectionTick, vibrate } from '@/shared/platform';

interface ShellHaptics {
  impact?: (options: { style: 'LIGHT' | 'MEDIUM' }) => unknown;
  notification?: (options: { type: 'SUCCESS' }) => unknown;
}

function shellHaptics(): ShellHaptics | null {
  const plugins = nativeShell()?.Plugins as Record<string, unknown> | undefined;
  return (plugins?.Haptics as ShellHaptics | undefined) ?? null;
}

function run(native: ((h: ShellHaptics) => unknown) | null, fallback: number | number[]): void {
  try {
    const haptics = shellHaptics();
    if (haptics && native) {
      const done = native(haptics);
      if (done !== undefined) return;
    }
  } catch {
    // fall back to a vibration
  }
  vibrate(fallback);
}

export const haptic = {
  light: () => run((h) => h.impact?.({ style: 'LIGHT' }), 8),
  medium: () => run((h) => h.impact?.({ style: 'MEDIUM' }), 15),
  success: () => run((h) => h.notification?.({ type: 'SUCCESS' }), [10, 30, 10]),
  selection: selectionTick,
};
