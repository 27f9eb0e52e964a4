import { createContext, useContext, useMemo, type ReactNode } from 'react';
import { useAuth } from '@/account';
import { trpc } from '@/service';
import { useLocalZones, type ZoneRecord } from './local-zones';

export interface ZonesContextValue {
  /** Server zones in the service's order, then local zones not among them. */
  zones: ZoneRecord[];
  isLoading: boolean;
  refetch: () => void;
}

const ZonesContext = createContext<ZonesContextValue | null>(null);

export function ZonesProvider({ children }: { children: ReactNode }) {
  const { user } = useAuth();
  const local = useLocalZones();
  // The query result is a new object on every render: the memos depend on its fields.
  const { data, isError, isLoading, refetch } = trpc.zones.list.useQuery(undefined, { enabled: user !== null });
  const serverZones = useMemo<ZoneRecord[]>(
    () => (user && !isError && Array.isArray(data?.zones) ? (data.zones as unknown as ZoneRecord[]) : []),
    [user, isError, data],
  );
  const value = useMemo<ZonesContextValue>(() => {
    const ids = new Set(serverZones.map((z) => z.id));
    return {
      zones: [...serverZones, ...local.filter((z) => !ids.has(z.id))],
      isLoading: user !== null && isLoading,
      refetch: () => void refetch(),
    };
  }, [serverZones, local, user, isLoading, refetch]);
  return <ZonesContext.Provider value={value}>{children}</ZonesContext.Provider>;
}

export function useZones(): ZonesContextValue {
  const value = useContext(ZonesContext);
  if (!value) throw new Error('useZones must be inside ZonesProvider');
  return value;
}
