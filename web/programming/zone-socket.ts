// One live connection to a server zone: heartbeat, clock sync, live state, and
// reconnection with a growing delay. The address carries the access token: it is
// never logged.
import { capture } from '@/telemetry/capture';
import { applyZoneMessage, type ZoneLiveState } from './zone-live';

export const HEARTBEAT_MS = 30_000;
export const HEARTBEAT_TIMEOUT_MS = 5_000;
export const FIRST_RETRY_MS = 1_000;
export const LONGEST_RETRY_MS = 30_000;
export const CLOCK_SYNC_MS = 60_000;
/** A socket that has not opened by then is given up and retried. */
export const OPEN_TIMEOUT_MS = 10_000;

export interface ZoneSocketSnapshot {
  connected: boolean;
  zoneState: ZoneLiveState | null;
  /** Round trip of the last clock sync, ms. */
  echoMs: number | null;
  /** Service clock minus this clock, ms. */
  clockOffsetMs: number | null;
}

export interface ZoneSocketOptions {
  /** The socket address (origin, path, percent-encoded token). */
  url: string;
  zoneId: string;
  onChange: (snapshot: ZoneSocketSnapshot) => void;
  WebSocketImpl?: typeof WebSocket;
}

export function zoneSocketUrl(origin: string, zoneId: string, token: string): string {
  return `${origin}/api/zones/${encodeURIComponent(zoneId)}/ws?token=${encodeURIComponent(token)}`;
}

/** Drops the handlers of a socket we let go (an error after that is nobody's business). */
function detach(socket: WebSocket): void {
  socket.onopen = socket.onmessage = socket.onclose = null;
  socket.onerror = () => undefined;
}

export class ZoneSocket {
  private _socket: WebSocket | null = null;
  private _retryDelay = FIRST_RETRY_MS;
  private _closedByCard = false;
  private _heartbeat: ReturnType<typeof setInterval> | null = null;
  private _clockSync: ReturnType<typeof setInterval> | null = null;
  private _pongTimer: ReturnType<typeof setTimeout> | null = null;
  private _openTimer: ReturnType<typeof setTimeout> | null = null;
  private _retryTimer: ReturnType<typeof setTimeout> | null = null;
  private _snapshot: ZoneSocketSnapshot = { connected: false, zoneState: null, echoMs: null, clockOffsetMs: null };
  /** Delays waited before each reconnection, in order (benchmarks and tests read it). */
  readonly retryDelays: number[] = [];

  constructor(private readonly _options: ZoneSocketOptions) {}

  get snapshot(): ZoneSocketSnapshot {
    return this._snapshot;
  }

  connect(): void {
    if (this._closedByCard || this._socket) return;
    const Impl = this._options.WebSocketImpl ?? WebSocket;
    let socket: WebSocket;
    try {
      socket = new Impl(this._options.url);
    } catch (error) {
      console.warn('[useZoneSocket] cannot open the zone socket:', error instanceof Error ? error.name : 'error');
      this._scheduleRetry();
      return;
    }
    this._socket = socket;
    this._openTimer = setTimeout(() => this._abandon(socket), OPEN_TIMEOUT_MS);
    socket.onopen = () => this._onOpen(socket);
    socket.onmessage = (event) => this._onMessage(event.data);
    socket.onclose = (event) => this._onClose(socket, event.code);
    // An error is followed by a close, which does the work.
    socket.onerror = () => undefined;
  }

  /** The card goes away (or its zone or token changes): no reconnection after this. */
  dispose(): void {
    this._closedByCard = true;
    this._stopTimers();
    if (this._retryTimer) clearTimeout(this._retryTimer);
    this._retryTimer = null;
    const socket = this._socket;
    this._socket = null;
    if (socket) {
      detach(socket);
      try {
        socket.close(1000, 'unmount');
      } catch {
        // already closing
      }
    }
  }

  private _set(patch: Partial<ZoneSocketSnapshot>): void {
    this._snapshot = { ...this._snapshot, ...patch };
    this._options.onChange(this._snapshot);
  }

  private _send(data: string): void {
    if (this._socket && this._socket.readyState === 1) this._socket.send(data);
  }

  private _sendClockSync(): void {
    this._send(JSON.stringify({ type: 'clock_sync', clientTime: Date.now() }));
  }

  private _onOpen(socket: WebSocket): void {
    if (socket !== this._socket) return;
    if (this._openTimer) clearTimeout(this._openTimer);
    this._openTimer = null;
    this._set({ connected: true });
    capture('zone_connected', { zoneId: this._options.zoneId });
    this._sendClockSync();
    this._heartbeat = setInterval(() => this._ping(), HEARTBEAT_MS);
    this._clockSync = setInterval(() => this._sendClockSync(), CLOCK_SYNC_MS);
  }

  private _ping(): void {
    if (!this._socket || this._socket.readyState !== 1) return;
    this._send('PING');
    if (this._pongTimer) return; // the previous ping is still waiting for its answer
    this._pongTimer = setTimeout(() => {
      this._pongTimer = null;
      console.warn('[useZoneSocket] heartbeat timeout, reconnecting');
      this._socket?.close(4000, 'heartbeat timeout');
    }, HEARTBEAT_TIMEOUT_MS);
  }

  /** The service answered something we sent: the connection is healthy. */
  private _healthy(): void {
    this._retryDelay = FIRST_RETRY_MS;
  }

  private _onMessage(data: unknown): void {
    if (data === 'PONG') return this._onPong();
    let message: unknown;
    try {
      message = JSON.parse(String(data));
    } catch (error) {
      console.warn('[useZoneSocket] parse error', error);
      return;
    }
    const type = typeof message === 'object' && message !== null ? (message as { type?: unknown }).type : undefined;
    if (type === 'PONG') return this._onPong();
    if (type === 'clock_sync_response') {
      const { clientTime, serverTime } = message as { clientTime?: unknown; serverTime?: unknown };
      if (typeof clientTime !== 'number' || typeof serverTime !== 'number' || !Number.isFinite(clientTime + serverTime)) return;
      const echo = Date.now() - clientTime;
      if (echo < 0) return;
      this._healthy();
      this._set({ echoMs: echo, clockOffsetMs: serverTime - (clientTime + echo / 2) });
      return;
    }
    const next = applyZoneMessage(this._snapshot.zoneState, message);
    if (next !== this._snapshot.zoneState) this._set({ zoneState: next });
  }

  private _onPong(): void {
    if (this._pongTimer) clearTimeout(this._pongTimer);
    this._pongTimer = null;
    this._healthy();
  }

  private _onClose(socket: WebSocket, code: number): void {
    if (socket !== this._socket) return;
    this._socket = null;
    this._stopTimers();
    this._set({ connected: false });
    capture('zone_disconnected', { zoneId: this._options.zoneId, code });
    if (!this._closedByCard) this._scheduleRetry();
  }

  /** A socket stuck opening: given up and handled as a failed connection. */
  private _abandon(socket: WebSocket): void {
    if (socket !== this._socket) return;
    detach(socket);
    try {
      socket.close();
    } catch {
      // nothing to close yet
    }
    this._onClose(socket, 1006);
  }


  private _scheduleRetry(): void {
    const delay = this._retryDelay;
    this._retryDelay = Math.min(delay * 2, LONGEST_RETRY_MS);
    this.retryDelays.push(delay);
    this._retryTimer = setTimeout(() => {
      this._retryTimer = null;
      this.connect();
    }, delay);
  }

  private _stopTimers(): void {
    for (const t of [this._heartbeat, this._clockSync]) if (t) clearInterval(t);
    for (const t of [this._pongTimer, this._openTimer]) if (t) clearTimeout(t);
    this._heartbeat = this._clockSync = this._pongTimer = this._openTimer = null;
  }
}
