// The live connection of one zone card: none for a local zone (null id) or
// without a session token; a new connection when the zone or the token changes.
import { useEffect, useState } from 'react';
import { useAuth } from '@/account';
import { serviceSocketOrigin } from '@/shared/config';
import { ZoneSocket, zoneSocketUrl, type ZoneSocketSnapshot } from './zone-socket';

const IDLE: ZoneSocketSnapshot = { connected: false, zoneState: null, echoMs: null, clockOffsetMs: null };

export function useZoneSocket(zoneId: string | null): ZoneSocketSnapshot {
  const token = useAuth().session?.access_token || null;
  const [snapshot, setSnapshot] = useState<ZoneSocketSnapshot>(IDLE);
  useEffect(() => {
    setSnapshot(IDLE);
    if (!zoneId || !token) return;
    const socket = new ZoneSocket({ url: zoneSocketUrl(serviceSocketOrigin(), zoneId, token), zoneId, onChange: setSnapshot });
    socket.connect();
    return () => socket.dispose();
  }, [zoneId, token]);
  return snapshot;
}
