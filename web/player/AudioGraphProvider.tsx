// The audio graph provider: exposes the graph, its nodes and the engine to the
// rest of the front end (the player, the equaliser of the settings screen) and
// passes the crossfade setting on to the engine.
import { createContext, useContext, useEffect, useMemo, useSyncExternalStore, type ReactNode } from 'react';
import type { PlayerEngine } from './audio/engine';
import { graph, graphVersion, initGraph, isGraphReady, setGraphCrossfade, subscribeGraph, type AudioGraphRefs } from './audio/audioGraph';

export interface AudioGraphContextValue extends AudioGraphRefs {
  graphReady: boolean;
  initGraph: () => void;
  isInitialized: boolean;
  engine: PlayerEngine | null;
}

export const AudioGraphContext = createContext<AudioGraphContextValue | null>(null);

function useGraphValue(): AudioGraphContextValue {
  const v = useSyncExternalStore(subscribeGraph, graphVersion, graphVersion);
  return useMemo(() => {
    void v;
    const ready = isGraphReady();
    return {
      ...graph,
      graphReady: ready,
      initGraph,
      isInitialized: ready,
      engine: graph.engineRef.current,
    };
  }, [v]);
}

export function AudioGraphProvider({ children, crossfadeSeconds }: { children: ReactNode; crossfadeSeconds?: number }) {
  useEffect(() => {
    setGraphCrossfade(crossfadeSeconds ?? 3);
  }, [crossfadeSeconds]);
  const value = useGraphValue();
  return <AudioGraphContext.Provider value={value}>{children}</AudioGraphContext.Provider>;
}

/** The graph, from any component (the same module-level graph with or without the provider). */
export function useAudioGraph(): AudioGraphContextValue {
  const fromContext = useContext(AudioGraphContext);
  const own = useGraphValue();
  return fromContext ?? own;
}
