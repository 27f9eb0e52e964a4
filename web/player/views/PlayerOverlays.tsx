// The now-playing screen and the queue drawer, each mounted the first time it
// is opened and kept afterwards, each inside the boundary the shell gives.
import { Fragment, lazy, Suspense, useState, type ComponentType, type ReactNode } from 'react';
import { useUIStore } from '@/shared/ui-store';

const NowPlayingView = lazy(() => import('./NowPlayingView'));
const QueueDrawer = lazy(() => import('./QueueDrawer'));

/** An error boundary for one overlay, named by `area`. */
export type OverlayBoundary = ComponentType<{ area: string; children: ReactNode }>;

const NoBoundary: OverlayBoundary = ({ children }) => <Fragment>{children}</Fragment>;

export function PlayerOverlays({ boundary: Boundary = NoBoundary }: { boundary?: OverlayBoundary }) {
  const isFullscreen = useUIStore((s) => s.isFullscreen);
  const isQueueOpen = useUIStore((s) => s.isQueueOpen);
  const [fsMounted, setFsMounted] = useState(false);
  const [queueMounted, setQueueMounted] = useState(false);
  if (isFullscreen && !fsMounted) setFsMounted(true);
  if (isQueueOpen && !queueMounted) setQueueMounted(true);
  return (
    <>
      {fsMounted && (
        <Boundary area="now-playing">
          <Suspense fallback={null}>
            <NowPlayingView />
          </Suspense>
        </Boundary>
      )}
      {queueMounted && (
        <Boundary area="queue">
          <Suspense fallback={null}>
            <QueueDrawer />
          </Suspense>
        </Boundary>
      )}
    </>
  );
}
