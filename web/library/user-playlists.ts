// The playlists a shop builds itself, newest first unless reordered.
import { z } from 'zod';
import { createJsonStore, useJsonStore } from '@/shared/persistence';
import { field, finiteNumber, listOf, trackId } from '@/shared/stored-schema';
import { EVENT_USER_PLAYLISTS_CHANGED, KEY_USER_PLAYLISTS } from '@/shared/storage-keys';
import { capture } from '@/telemetry/capture';
import { generateId } from '@/shared/ids';

export type TrackId = number;

export interface UserPlaylist {
  id: string;
  name: string;
  description: string;
  /** A cover value PlaylistCover understands, or a JPEG data URL; null for the gradient tile. */
  cover: string | null;
  trackIds: TrackId[];
  createdAt: number;
}

export type UserPlaylistMeta = Partial<Pick<UserPlaylist, 'name' | 'description' | 'cover'>>;

/**
 * A stored playlist: without an id or a name it is dropped; its other fields fall
 * back one by one (a bad track id is dropped, not the playlist).
 */
const storedPlaylist: z.ZodType<UserPlaylist> = z.object({
  id: z.string().min(1),
  name: z.string(),
  description: field(z.string(), ''),
  cover: field(z.string().nullable(), null),
  trackIds: field(listOf(trackId), () => []),
  createdAt: field(finiteNumber, 0),
});

export const userPlaylistsStore = createJsonStore<UserPlaylist[]>({
  key: KEY_USER_PLAYLISTS,
  logPrefix: '[useUserPlaylists]',
  fallback: () => [],
  schema: listOf(storedPlaylist),
  // Code that writes the key directly announces it with this event.
  reloadOn: [EVENT_USER_PLAYLISTS_CHANGED],
});

/** The current list, outside components (the schedule engine reads it). */
export function getUserPlaylists(): UserPlaylist[] {
  return userPlaylistsStore.get();
}

type DeletionListener = (playlistId: string) => void;
const deletionListeners = new Set<DeletionListener>();

/** Calls `listener` with the id of each deleted playlist (the schedule forgets it). */
export function onUserPlaylistDeleted(listener: DeletionListener): () => void {
  deletionListeners.add(listener);
  return () => deletionListeners.delete(listener);
}

function unique<T>(items: readonly T[]): T[] {
  return [...new Set(items)];
}

function mapOne(id: string, fn: (p: UserPlaylist) => UserPlaylist): boolean {
  return userPlaylistsStore.set((list) => list.map((p) => (p.id === id ? fn(p) : p)));
}

export const userPlaylistActions = {
  create(name: string, trackIds: readonly TrackId[] = []): UserPlaylist {
    const playlist: UserPlaylist = {
      id: generateId('pl-', 6),
      name,
      description: '',
      cover: null,
      trackIds: unique(trackIds),
      createdAt: Date.now(),
    };
    capture('playlist_created', { playlistId: playlist.id, name, trackCount: playlist.trackIds.length });
    userPlaylistsStore.set((list) => [playlist, ...list]);
    return playlist;
  },

  rename(id: string, name: string): void {
    mapOne(id, (p) => ({ ...p, name }));
  },

  /** False when the change could not be saved (storage full): it then stays in memory only. */
  updateMeta(id: string, patch: UserPlaylistMeta): boolean {
    const picked: UserPlaylistMeta = {};
    if ('name' in patch) picked.name = patch.name;
    if ('description' in patch) picked.description = patch.description;
    if ('cover' in patch) picked.cover = patch.cover;
    return mapOne(id, (p) => ({ ...p, ...picked }));
  },

  delete(id: string): void {
    userPlaylistsStore.set((list) => list.filter((p) => p.id !== id));
    for (const listener of [...deletionListeners]) listener(id);
  },

  addTrack(id: string, trackId: TrackId): void {
    mapOne(id, (p) => (p.trackIds.includes(trackId) ? p : { ...p, trackIds: [...p.trackIds, trackId] }));
  },

  removeTrack(id: string, trackId: TrackId): void {
    mapOne(id, (p) => ({ ...p, trackIds: p.trackIds.filter((t) => t !== trackId) }));
  },

  reorder(id: string, trackIds: TrackId[]): void {
    mapOne(id, (p) => ({ ...p, trackIds }));
  },

  reorderPlaylists(ids: readonly string[]): void {
    userPlaylistsStore.set((list) => {
      const byId = new Map(list.map((p) => [p.id, p]));
      const first: UserPlaylist[] = [];
      const taken = new Set<string>();
      for (const id of ids) {
        const p = byId.get(id);
        if (p && !taken.has(id)) {
          first.push(p);
          taken.add(id);
        }
      }
      return [...first, ...list.filter((p) => !taken.has(p.id))];
    });
  },
};

export function useUserPlaylists() {
  const playlists = useJsonStore(userPlaylistsStore);
  return { playlists, ...userPlaylistActions };
}
