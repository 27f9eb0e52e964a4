// The now-playing screen and the queue drawer, each mounted the first time it
// is opened and kept afterwards.
import { lazy, Suspense, useState } from 'react';
import { useUIStore } from '@/shared/ui-store';

const NowPlayingView = lazy(() => import('./NowPlayingView'));
const QueueDrawer = lazy(() => import('./QueueDrawer'));

export function PlayerOverlays() {
  const isFullscreen = useUIStore((s) => s.isFullscreen);
  const isQueueOpen = useUIStore((s) => s.isQueueOpen);
  const [fsMounted, setFsMounted] = useState(false);
  const [queueMounted, setQueueMounted] = useState(false);
  if (isFullscreen && !fsMounted) setFsMounted(true);
  if (isQueueOpen && !queueMounted) setQueueMounted(true);
  return (
    <Suspense fallback={null}>
      {fsMounted && <NowPlayingView />}
      {queueMounted && <QueueDrawer />}
    </Suspense>
  );
}
