// Live zone connections: one WebSocket per shown zone card. The service sends
// the zone's state on connection and every change afterwards; it answers the
// heartbeat ("PING") and clock syncs.
import type { WebSocket } from 'ws';
import { PLAYLIST_BY_ID, TRACK_BY_ID } from './catalog.ts';
import type { DB } from './db.ts';

/** A row of the zones table. */
export interface ZoneRow {
  id: string;
  user_id: string;
  name: string;
  device_type: string;
  device_id: string | null;
  volume: number;
  is_playing: number;
  current_track_id: number | null;
  current_track_index: number | null;
  playlist_id: string | null;
  mood_arc: string | null;
  created_at: string;
}

export interface MoodArc {
  playlistId: string;
  energyCurve: number[];
  genres: string[];
  zoneFunction: string;
}

const DEFAULT_PLAYLIST = 'morning-coffee';
export const MAX_SOCKET_MESSAGE = 16 * 1024;

export class ZoneHub {
  private readonly sockets = new Map<string, Set<WebSocket>>();
  private readonly advance = new Map<string, NodeJS.Timeout>();

  constructor(
    private readonly db: DB,
    private readonly trackSeconds = (trackId: number) => TRACK_BY_ID.get(trackId)?.duration ?? 90,
  ) {}

  private zone(zoneId: string): ZoneRow | undefined {
    return this.db.prepare('SELECT * FROM zones WHERE id = ?').get(zoneId) as ZoneRow | undefined;
  }

  statePayload(zoneId: string): Record<string, unknown> | null {
    const zone = this.zone(zoneId);
    if (!zone) return null;
    let moodArc: unknown = undefined;
    if (zone.mood_arc) {
      try {
        moodArc = JSON.parse(zone.mood_arc);
      } catch {
        moodArc = undefined;
      }
    }
    return {
      zoneId: zone.id,
      name: zone.name,
      volume: zone.volume,
      isPlaying: zone.is_playing === 1,
      currentTrackId: zone.current_track_id,
      currentTrackIndex: zone.current_track_index,
      playlistId: zone.playlist_id,
      ...(moodArc ? { moodArc } : {}),
    };
  }

  attach(zoneId: string, socket: WebSocket): void {
    let set = this.sockets.get(zoneId);
    if (!set) {
      set = new Set();
      this.sockets.set(zoneId, set);
    }
    set.add(socket);
    socket.on('message', (data, isBinary) => this.onMessage(socket, data as Buffer, isBinary));
    socket.on('close', () => {
      set!.delete(socket);
      if (set!.size === 0) this.sockets.delete(zoneId);
    });
    socket.on('error', () => undefined);
    const state = this.statePayload(zoneId);
    if (state) this.send(socket, { type: 'state', state });
  }

  private onMessage(socket: WebSocket, data: Buffer, isBinary: boolean): void {
    if (isBinary) return;
    const text = data.toString('utf8');
    if (text === 'PING') {
      this.send(socket, { type: 'PONG' });
      return;
    }
    let message: unknown;
    try {
      message = JSON.parse(text);
    } catch {
      return;
    }
    if (!message || typeof message !== 'object') return;
    const m = message as Record<string, unknown>;
    if (m.type === 'PING') {
      this.send(socket, { type: 'PONG' });
    } else if (m.type === 'clock_sync' && typeof m.clientTime === 'number' && Number.isFinite(m.clientTime)) {
      this.send(socket, { type: 'clock_sync_response', clientTime: m.clientTime, serverTime: Date.now() });
    }
  }

  private send(socket: WebSocket, message: unknown): void {
    if (socket.readyState === socket.OPEN) socket.send(JSON.stringify(message));
  }

  broadcast(zoneId: string, message: unknown): void {
    for (const socket of this.sockets.get(zoneId) ?? []) this.send(socket, message);
  }

  sendState(zoneId: string): void {
    const state = this.statePayload(zoneId);
    if (state) this.broadcast(zoneId, { type: 'state', state });
  }

  listeners(zoneId: string): number {
    return this.sockets.get(zoneId)?.size ?? 0;
  }

  private playlistOf(zone: ZoneRow): number[] {
    return (PLAYLIST_BY_ID.get(zone.playlist_id ?? DEFAULT_PLAYLIST) ?? PLAYLIST_BY_ID.get(DEFAULT_PLAYLIST)!).trackIds;
  }

  private setTrack(zoneId: string, index: number): void {
    const zone = this.zone(zoneId);
    if (!zone) return;
    const list = this.playlistOf(zone);
    const i = ((index % list.length) + list.length) % list.length;
    const trackId = list[i];
    this.db.prepare('UPDATE zones SET current_track_id = ?, current_track_index = ? WHERE id = ?').run(trackId, i, zoneId);
    this.broadcast(zoneId, { type: 'track_change', trackId, index: i });
    this.schedule(zoneId, trackId);
  }

  private schedule(zoneId: string, trackId: number): void {
    clearTimeout(this.advance.get(zoneId));
    const timer = setTimeout(() => {
      const zone = this.zone(zoneId);
      if (zone && zone.is_playing === 1) this.setTrack(zoneId, (zone.current_track_index ?? 0) + 1);
    }, this.trackSeconds(trackId) * 1000);
    timer.unref();
    this.advance.set(zoneId, timer);
  }

  command(zoneId: string, command: 'play' | 'pause'): void {
    const zone = this.zone(zoneId);
    if (!zone) return;
    const playing = command === 'play';
    this.db.prepare('UPDATE zones SET is_playing = ? WHERE id = ?').run(playing ? 1 : 0, zoneId);
    this.broadcast(zoneId, { type: 'play_pause', isPlaying: playing });
    if (playing) {
      if (zone.current_track_id === null) this.setTrack(zoneId, 0);
      else this.schedule(zoneId, zone.current_track_id);
    } else {
      clearTimeout(this.advance.get(zoneId));
      this.advance.delete(zoneId);
    }
  }

  assignMoodArc(zoneId: string, arc: MoodArc): void {
    const stored = { energyCurve: arc.energyCurve, genres: arc.genres, zoneFunction: arc.zoneFunction, assignedAt: Date.now() };
    this.db.prepare('UPDATE zones SET mood_arc = ?, playlist_id = ? WHERE id = ?').run(JSON.stringify(stored), arc.playlistId, zoneId);
    this.broadcast(zoneId, {
      type: 'mood_arc_assigned',
      playlistId: arc.playlistId,
      energyCurve: arc.energyCurve,
      genres: arc.genres,
      zoneFunction: arc.zoneFunction,
    });
  }

  closeZone(zoneId: string): void {
    clearTimeout(this.advance.get(zoneId));
    this.advance.delete(zoneId);
    for (const socket of this.sockets.get(zoneId) ?? []) socket.close(4404, 'zone deleted');
  }

  close(): void {
    for (const timer of this.advance.values()) clearTimeout(timer);
    this.advance.clear();
    for (const set of this.sockets.values()) for (const socket of set) socket.terminate();
    this.sockets.clear();
  }
}
