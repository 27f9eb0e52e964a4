// @vitest-environment node
// The zone socket against a real WebSocket server on 127.0.0.1; only the clock
// of the socket's own timers is simulated.
import { createServer, type Server, type Socket } from 'node:net';
import type { AddressInfo } from 'node:net';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as WsClient, WebSocketServer, type WebSocket as ServerSocket } from 'ws';

const captured: [string, Record<string, unknown>][] = [];
vi.mock('@/telemetry/capture', () => ({
  capture: (event: string, props: Record<string, unknown> = {}) => captured.push([event, props]),
}));

import { applyZoneMessage, type ZoneLiveState } from './zone-live';
import { ZoneSocket, zoneSocketUrl, type ZoneSocketSnapshot } from './zone-socket';

interface Peer {
  socket: ServerSocket;
  received: string[];
  closed?: { code: number; reason: string };
}

type Mode = 'answer' | 'silent' | 'refuse' | 'drop';

let wss: WebSocketServer;
let port: number;
let mode: Mode;
let peers: Peer[];
let sockets: ZoneSocket[];

async function until(condition: () => boolean, what: string): Promise<void> {
  const t0 = performance.now();
  while (!condition()) {
    if (performance.now() - t0 > 3000) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setImmediate(resolve));
  }
}

beforeEach(async () => {
  mode = 'answer';
  peers = [];
  sockets = [];
  captured.length = 0;
  wss = new WebSocketServer({
    host: '127.0.0.1',
    port: 0,
    verifyClient: (_info, done) => (mode === 'refuse' ? done(false, 401) : done(true)),
  });
  await new Promise<void>((resolve) => wss.once('listening', () => resolve()));
  port = (wss.address() as AddressInfo).port;
  wss.on('connection', (socket, req) => {
    const peer: Peer = { socket, received: [req.url ?? ''] };
    peers.push(peer);
    socket.on('close', (code, reason) => (peer.closed = { code, reason: reason.toString() }));
    if (mode === 'drop') return socket.close(1011, 'going away');
    socket.on('message', (data) => {
      const text = data.toString();
      peer.received.push(text);
      if (mode !== 'answer') return;
      if (text === 'PING') socket.send(JSON.stringify({ type: 'PONG' }));
      else {
        const m = JSON.parse(text) as { type: string; clientTime: number };
        if (m.type === 'clock_sync') socket.send(JSON.stringify({ type: 'clock_sync_response', clientTime: m.clientTime, serverTime: m.clientTime + 5000 }));
      }
    });
  });
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
});

afterEach(async () => {
  for (const s of sockets) s.dispose();
  vi.useRealTimers();
  for (const client of wss.clients) client.terminate();
  await new Promise<void>((resolve) => wss.close(() => resolve()));
});

function open(url = zoneSocketUrl(`ws://127.0.0.1:${port}`, 'zone-1', 'jeton secret/+&=')) {
  const changes: ZoneSocketSnapshot[] = [];
  const socket = new ZoneSocket({ url, zoneId: 'zone-1', onChange: (s) => changes.push(s), WebSocketImpl: WsClient as unknown as typeof WebSocket });
  sockets.push(socket);
  socket.connect();
  return { socket, changes };
}

const send = (message: unknown) => peers.at(-1)!.socket.send(typeof message === 'string' ? message : JSON.stringify(message));

describe('zone socket', () => {
  it('opens on the zone address with the token percent-encoded, syncs the clock and never logs the address', async () => {
    const logged = [vi.spyOn(console, 'warn'), vi.spyOn(console, 'log'), vi.spyOn(console, 'error')];
    const { socket } = open();
    await until(() => socket.snapshot.clockOffsetMs !== null, 'the clock sync answer');
    expect(peers[0].received[0]).toBe('/api/zones/zone-1/ws?token=jeton%20secret%2F%2B%26%3D');
    expect(JSON.parse(peers[0].received[1])).toMatchObject({ type: 'clock_sync' });
    expect(socket.snapshot).toMatchObject({ connected: true, echoMs: 0, clockOffsetMs: 5000 });
    expect(captured).toContainEqual(['zone_connected', { zoneId: 'zone-1' }]);
    socket.dispose();
    await until(() => peers[0].closed !== undefined, 'the close');
    expect(peers[0].closed).toEqual({ code: 1000, reason: 'unmount' });
    expect(vi.getTimerCount()).toBe(0);
    expect(logged.flatMap((spy) => spy.mock.calls.flat().map(String)).filter((line) => line.includes('jeton'))).toEqual([]);
  });

  it.each<[string, Mode, number | null]>([
    ['a PONG within 5 s keeps the socket', 'answer', null],
    ['no PONG closes it with code 4000', 'silent', 4000],
  ])('%s', async (_name, serverMode, closeCode) => {
    const { socket } = open();
    await until(() => peers.length === 1 && socket.snapshot.connected, 'the open');
    mode = serverMode;
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await vi.advanceTimersByTimeAsync(30_000);
    await until(() => peers[0].received.includes('PING'), 'the heartbeat');
    if (serverMode === 'answer') await until(() => vi.getTimerCount() === 2, 'the PONG'); // heartbeat + clock sync left
    await vi.advanceTimersByTimeAsync(5_000);
    if (closeCode === null) {
      expect(socket.snapshot.connected).toBe(true);
      expect(peers[0].closed).toBeUndefined();
    } else {
      await until(() => peers[0].closed !== undefined, 'the heartbeat close');
      expect(peers[0].closed).toEqual({ code: 4000, reason: 'heartbeat timeout' });
      expect(warn).toHaveBeenCalledWith('[useZoneSocket] heartbeat timeout, reconnecting');
      await until(() => !socket.snapshot.connected, 'the disconnection');
      await vi.advanceTimersByTimeAsync(1_000);
      await until(() => peers.length === 2, 'the reconnection after 1 s');
    }
  });

  it('waits 1, 2, 4 … 30 s between failed connections; only a healthy exchange resets the delay', async () => {
    mode = 'refuse';
    const { socket } = open();
    const failures = async (n: number) => {
      for (let i = 0; i < n; i++) {
        const before = socket.retryDelays.length;
        await until(() => socket.retryDelays.length > before, 'a failed connection');
        await vi.advanceTimersByTimeAsync(socket.retryDelays.at(-1)!);
      }
    };
    await failures(7);
    expect(socket.retryDelays).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000]);
    // Opened, then dropped before any answer: not healthy, the delay stays long.
    mode = 'drop';
    await failures(1);
    expect(socket.retryDelays.at(-1)).toBe(30000);
    // Opened and answered: the next failure waits 1 s again.
    mode = 'answer';
    await until(() => socket.snapshot.clockOffsetMs !== null, 'a healthy exchange');
    peers.at(-1)!.socket.close(1011, 'restart');
    await until(() => socket.retryDelays.length === 9, 'the next failure');
    expect(socket.retryDelays.at(-1)).toBe(1000);
    expect(captured.filter(([e]) => e === 'zone_disconnected').at(-1)).toEqual(['zone_disconnected', { zoneId: 'zone-1', code: 1011 }]);
  });

  it('gives up a socket stuck opening after 10 s and tries again', async () => {
    const held: Socket[] = [];
    const silent: Server = createServer((s) => held.push(s)); // accepts, never answers the upgrade
    await new Promise<void>((resolve) => silent.listen(0, '127.0.0.1', () => resolve()));
    const { socket } = open(`ws://127.0.0.1:${(silent.address() as AddressInfo).port}/api/zones/zone-1/ws?token=t`);
    await until(() => held.length === 1, 'the stuck connection');
    await vi.advanceTimersByTimeAsync(10_000);
    expect(socket.retryDelays).toEqual([1000]);
    await vi.advanceTimersByTimeAsync(1_000);
    await until(() => held.length === 2, 'the second attempt');
    socket.dispose();
    for (const s of held) s.destroy();
    await new Promise<void>((resolve) => silent.close(() => resolve()));
  });

  it('patches the live state from the messages it receives', async () => {
    const { socket } = open();
    await until(() => socket.snapshot.connected, 'the open');
    send({ type: 'volume', volume: 0.4 });
    await until(() => socket.snapshot.zoneState !== null, 'the first patch');
    expect(socket.snapshot.zoneState).toEqual({ volume: 0.4 });
    send('not json');
    send({ type: 'state', state: { volume: 0.5, isPlaying: false, currentTrackId: 3 } });
    send({ type: 'track_change', trackId: 8, index: 1 });
    await until(() => socket.snapshot.zoneState?.currentTrackId === 8, 'the track change');
    expect(socket.snapshot.zoneState).toEqual({ volume: 0.5, isPlaying: false, currentTrackId: 8, currentTrackIndex: 1 });
  });
});

describe('zone live state', () => {
  const NOW = 1_700_000_000_000;
  const base = { volume: 0.5, isPlaying: false, currentTrackId: 3, name: 'Terrasse' };
  const arc = { playlistId: 'zen-wellness', energyCurve: [0.2, 0.4], genres: ['ambient'], zoneFunction: 'détente' };
  it.each<[string, ZoneLiveState | null, unknown, unknown]>([
    ['a volume before any state', null, { type: 'volume', volume: 0.4 }, { volume: 0.4 }],
    ['a volume out of range is dropped', base, { type: 'volume', volume: 7 }, base],
    ['an empty state changes nothing', base, { type: 'state', state: {} }, base],
    ['a state replaces everything, other members as received', { volume: 0.1 }, { type: 'state', state: base }, base],
    ['a play_pause that is not a boolean is dropped', base, { type: 'play_pause', isPlaying: 'yes' }, base],
    ['a track change patches the id and index', base, { type: 'track_change', trackId: 8, index: 1 }, { ...base, currentTrackId: 8, currentTrackIndex: 1 }],
    ['an unknown type is ignored', base, { type: 'something_else', volume: 0 }, base],
    ['a mood arc with a bad curve is dropped', base, { type: 'mood_arc_assigned', ...arc, energyCurve: ['x'] }, { ...base, playlistId: 'zen-wellness' }],
    [
      'a mood arc is kept with its arrival time',
      base,
      { type: 'mood_arc_assigned', ...arc },
      { ...base, playlistId: 'zen-wellness', moodArc: { energyCurve: [0.2, 0.4], genres: ['ambient'], zoneFunction: 'détente', assignedAt: NOW } },
    ],
  ])('%s', (_name, current, message, expected) => {
    expect(applyZoneMessage(current, message, NOW)).toEqual(expected);
  });
});
