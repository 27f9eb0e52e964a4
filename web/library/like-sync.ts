// Mirrors each like to the service, fire-and-forget: no retry, no queue.
import { useEffect } from 'react';
import { trpc } from '@/service';
import { EVENT_LIKE_SYNC } from '@/shared/storage-keys';

/** The service call for one like-sync event, or null when the event is unusable. */
export function likeSyncRequest(detail: unknown): { trackId: number; action: 'add' | 'remove' } | null {
  if (typeof detail !== 'object' || detail === null) return null;
  const { trackId, action } = detail as { trackId?: unknown; action?: unknown };
  if (trackId === undefined || trackId === null || trackId === '' || !action) return null;
  if (action !== 'add' && action !== 'remove') return null;
  let id: number;
  if (typeof trackId === 'number') id = trackId;
  else if (typeof trackId === 'string' && /^\s*[+-]?\d+/.test(trackId)) id = Number.parseInt(trackId, 10);
  else return null;
  if (!Number.isFinite(id)) return null;
  return { trackId: id, action };
}

export function useLikeSync(): void {
  useEffect(() => {
    const onSync = (event: Event) => {
      const request = likeSyncRequest((event as CustomEvent).detail);
      if (!request) return;
      try {
        trpc.likes.toggle.mutate(request).catch(() => {});
      } catch {
        // no client: the local set stays as the user left it
      }
    };
    window.addEventListener(EVENT_LIKE_SYNC, onSync);
    return () => window.removeEventListener(EVENT_LIKE_SYNC, onSync);
  }, []);
}
