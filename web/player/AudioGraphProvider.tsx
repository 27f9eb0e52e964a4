import type { ReactNode } from 'react';

export function AudioGraphProvider({ children }: { children: ReactNode; crossfadeSeconds?: number }) {
  return <>{children}</>;
}
