// Lets an overlay be mounted from more than one place (the shell, the player)
// while only the first mounted copy renders.
import { useEffect, useState, useSyncExternalStore } from 'react';

export function createSingleInstance() {
  const instances: number[] = [];
  const listeners = new Set<() => void>();
  let seq = 0;
  const notify = () => listeners.forEach((l) => l());
  const subscribe = (l: () => void) => {
    listeners.add(l);
    return () => {
      listeners.delete(l);
    };
  };
  return function useSingleInstance(): boolean {
    const [id] = useState(() => ++seq);
    const owner = useSyncExternalStore(subscribe, () => instances[0] ?? 0, () => 0);
    useEffect(() => {
      instances.push(id);
      notify();
      return () => {
        instances.splice(instances.indexOf(id), 1);
        notify();
      };
    }, [id]);
    return owner === id;
  };
}
