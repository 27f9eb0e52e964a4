import { useEffect, useSyncExternalStore } from 'react';

// Whether a bar is mounted (a standalone MiniPlayer then stays out of its way).
let barsMounted = 0;
const barListeners = new Set<() => void>();
export function useBarMounted(): boolean {
  return useSyncExternalStore(
    (cb) => {
      barListeners.add(cb);
      return () => barListeners.delete(cb);
    },
    () => barsMounted > 0,
    () => false,
  );
}
export function useRegisterBar() {
  useEffect(() => {
    barsMounted++;
    barListeners.forEach((l) => l());
    return () => {
      barsMounted--;
      barListeners.forEach((l) => l());
    };
  }, []);
}
