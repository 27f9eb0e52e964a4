// The live connection of one zone card: none for a local zone (null id) or
// without a session token; a new connection when the zone or the token changes.
import { useEffect, useState } from 'react';
import { getAccessToken, serviceSocketOrigin, subscribeAccessToken } from '@/account';
import { ZoneSocket, zoneSocketUrl, type ZoneSocketSnapshot } from './zone-socket';

const IDLE: ZoneSocketSnapshot = { connected: false, zoneState: null, echoMs: null, clockOffsetMs: null };

function useAccessToken(): string | null {
  const [token, setToken] = useState(getAccessToken);
  useEffect(() => {
    setToken(getAccessToken());
    return subscribeAccessToken(setToken);
  }, []);
  return token;
}

export function useZoneSocket(zoneId: string | null): ZoneSocketSnapshot {
  const token = useAccessToken();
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
