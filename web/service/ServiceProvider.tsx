import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import type { ReactNode } from 'react';
import { getQueryClient } from './query';

/**
 * Procedure client and query cache for the vendor's service. Mounted inside the
 * authentication provider, whose session supplies the bearer token of each batch.
 */
export function ServiceProvider({ children, client }: { children: ReactNode; client?: QueryClient }) {
  return <QueryClientProvider client={client ?? getQueryClient()}>{children}</QueryClientProvider>;
}
