// Smart mode: whenever the current track changes, the service is asked for its
// pick of what follows; a reply naming a catalog track becomes the server pick.
import { useEffect } from 'react';
import { callMutation } from '@/service';
import { catalogTracks } from '@/catalog';
import { historyStore } from '../store/playHistory';
import { useControllerStore } from './controllerStore';

export function useServerPick(mode: string, currentTrackId: number | null, sessionId: string): void {
  useEffect(() => {
    if (mode !== 'smart') return;
    useControllerStore.setState({ serverPick: null });
    let stale = false;
    const ids = historyStore
      .get()
      .slice(0, 20)
      .map((e) => e.trackId);
    try {
      callMutation('engine.getSmartNext', { currentTrackId, historyTrackIds: ids, sessionId })
        .then((res) => {
          if (stale) return;
          const id = res && typeof res === 'object' && res.track ? res.track.trackId : undefined;
          const track = catalogTracks.find((t) => t.id === id) ?? null;
          useControllerStore.setState({ serverPick: track });
        })
        .catch(() => {});
    } catch {
      /* no service: the client pick takes over */
    }
    return () => {
      stale = true;
    };
  }, [mode, currentTrackId, sessionId]);
}
