// The controller's view of the engine: the active deck's index, the skip ramp
// and the crossfade trigger; re-renders on every engine notification.
import { useCallback, useSyncExternalStore } from 'react';
import type { PlayerEngine } from './engine';
import { graph } from './audioGraph';

const noop = () => () => {};
const zero = () => 0 as const;

export function useAudioCrossfade(engine: PlayerEngine | null) {
  const activeIndex = useSyncExternalStore(
    engine ? (cb) => engine.subscribe(cb) : noop,
    engine ? () => engine.getSnapshot().activeIndex : zero,
    engine ? () => engine.getSnapshot().activeIndex : zero,
  );
  const applySkipRamp = useCallback(() => {
    if (engine) {
      engine.applySkipRamp();
      return;
    }
    const ctx = graph.ctxRef.current;
    const gainA = graph.gainARef.current;
    if (!ctx || !gainA) return;
    gainA.gain.cancelScheduledValues(ctx.currentTime);
    gainA.gain.setTargetAtTime(0.0001, ctx.currentTime, 0.005);
  }, [engine]);
  const startCrossfadeTo = useCallback((url: string) => engine?.startCrossfadeTo(url), [engine]);
  return { activeIndex, applySkipRamp, startCrossfadeTo };
}
