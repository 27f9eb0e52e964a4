// The salesperson's position: the mobile shell's geolocation, else the
// browser's (the desktop host answers it for its own page where the desktop
// offers a location). Null when none comes; never an error.
import { nativeShell } from '@/shared/platform';
import type { Position } from './distance';

interface ShellGeolocation {
  getCurrentPosition?: (options: { enableHighAccuracy: boolean; timeout: number }) => Promise<{ coords: Position }>;
}

function browserPosition(timeoutMs: number): Promise<Position | null> {
  return new Promise((resolve) => {
    const geo = typeof navigator !== 'undefined' ? navigator.geolocation : undefined;
    if (!geo?.getCurrentPosition) return resolve(null);
    // Some engines never answer a request they will not serve: the time-out is ours too.
    const timer = setTimeout(() => resolve(null), timeoutMs + 500);
    try {
      geo.getCurrentPosition(
        (p) => {
          clearTimeout(timer);
          resolve({ latitude: p.coords.latitude, longitude: p.coords.longitude });
        },
        () => {
          clearTimeout(timer);
          resolve(null);
        },
        { enableHighAccuracy: true, timeout: timeoutMs },
      );
    } catch {
      clearTimeout(timer);
      resolve(null);
    }
  });
}

export async function currentPosition(timeoutMs: number): Promise<Position | null> {
  const plugins = nativeShell()?.Plugins as Record<string, unknown> | undefined;
  const shell = plugins?.Geolocation as ShellGeolocation | undefined;
  if (shell?.getCurrentPosition) {
    try {
      const p = await shell.getCurrentPosition({ enableHighAccuracy: true, timeout: timeoutMs });
      return { latitude: p.coords.latitude, longitude: p.coords.longitude };
    } catch {
      // the browser's geolocation next
    }
  }
  return browserPosition(timeoutMs);
}
