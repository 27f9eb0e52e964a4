import { Suspense, type ReactNode } from 'react';
import { ErrorBoundary } from './ErrorBoundary';

/** A lazily loaded overlay (dialog, widget, drawer) inside its own error boundary. */
export function OverlayBoundary({ area, children }: { area: string; children: ReactNode }) {
  return (
    <ErrorBoundary variant="overlay" area={area}>
      <Suspense fallback={null}>{children}</Suspense>
    </ErrorBoundary>
  );
}
