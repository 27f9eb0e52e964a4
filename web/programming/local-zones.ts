// Zones kept on this device (creation order), under tunevara:local-zones.
import { createJsonStore, useJsonStore } from '@/shared/persistence';
import { KEY_LOCAL_ZONES } from '@/shared/storage-keys';
import { generateId } from '@/shared/ids';

export interface ZoneRecord {
  id: string;
  name: string;
  deviceType?: string;
  deviceId?: string | null;
  volume?: number;
  isPlaying?: boolean;
  currentTrackId?: number | null;
  isLocal?: boolean;
  createdAt?: string;
  [field: string]: unknown;
}

export const localZonesStore = createJsonStore<ZoneRecord[]>({
  key: KEY_LOCAL_ZONES,
  logPrefix: '[localZones]',
  fallback: () => [],
  parse: (raw) => (Array.isArray(raw) ? (raw as unknown[]).filter((z): z is ZoneRecord => typeof z === 'object' && z !== null && typeof (z as ZoneRecord).id === 'string') : undefined),
});

export const localZones = {
  create(name: string, deviceType = 'web'): ZoneRecord {
    const zone: ZoneRecord = {
      id: generateId('local-', 8),
      name,
      deviceType,
      deviceId: null,
      volume: 0.7,
      isPlaying: false,
      currentTrackId: null,
      isLocal: true,
      createdAt: new Date().toISOString(),
    };
    localZonesStore.set((zones) => [...zones, zone]);
    return zone;
  },
  update(id: string, patch: Partial<ZoneRecord>): void {
    localZonesStore.set((zones) => zones.map((z) => (z.id === id ? { ...z, ...patch } : z)));
  },
  delete(id: string): void {
    localZonesStore.set((zones) => zones.filter((z) => z.id !== id));
  },
  isLocal(id: string): boolean {
    return localZonesStore.get().some((z) => z.id === id);
  },
  get: () => localZonesStore.get(),
};

export function useLocalZones(): ZoneRecord[] {
  return useJsonStore(localZonesStore);
}
