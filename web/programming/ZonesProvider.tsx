import type { ReactNode } from 'react';

export function ZonesProvider({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
