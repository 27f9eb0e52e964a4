// Liked tracks and liked catalog playlists: sets stored as JSON arrays.
import { useMemo } from 'react';
import { z } from 'zod';
import { createJsonStore, useJsonStore } from '@/shared/persistence';
import { listOf } from '@/shared/stored-schema';
import { EVENT_LIKE_SYNC, KEY_LIKED, KEY_LIKED_PLAYLISTS } from '@/shared/storage-keys';
import { capture } from '@/telemetry/capture';

/** Detail of the `tunevara:like-sync` window event. */
export interface LikeSyncDetail {
  trackId: number | string;
  action: 'add' | 'remove';
}

/** A set stored as an array: members of another type are dropped, duplicates merged. */
function idSet<T>(member: z.ZodType<T>): z.ZodType<T[]> {
  return listOf(member).transform((ids) => [...new Set(ids)]) as unknown as z.ZodType<T[]>;
}

export const likedTracksStore = createJsonStore<(number | string)[]>({
  key: KEY_LIKED,
  logPrefix: '[useLikedTracks]',
  fallback: () => [],
  // Strict membership: 12 and "12" are two members.
  schema: idSet<number | string>(z.union([z.number().int(), z.string()])),
  badReload: 'keep',
});

export const likedPlaylistsStore = createJsonStore<string[]>({
  key: KEY_LIKED_PLAYLISTS,
  logPrefix: '[useLikedPlaylists]',
  fallback: () => [],
  schema: idSet(z.string()),
  badReload: 'keep',
});

/** Membership is strict: 12 and "12" are different members. */
export function toggleLikedTrack(trackId: number): void {
  const wasLiked = likedTracksStore.get().includes(trackId);
  capture('track_liked', { trackId, action: wasLiked ? 'unlike' : 'like' });
  likedTracksStore.set((ids) => (wasLiked ? ids.filter((id) => id !== trackId) : [...ids, trackId]));
  try {
    const detail: LikeSyncDetail = { trackId, action: wasLiked ? 'remove' : 'add' };
    window.dispatchEvent(new CustomEvent(EVENT_LIKE_SYNC, { detail }));
  } catch {
    // a failed dispatch only means the service misses this change
  }
}

export function toggleLikedPlaylist(playlistId: string, source = 'unknown'): void {
  const wasLiked = likedPlaylistsStore.get().includes(playlistId);
  capture(wasLiked ? 'playlist_unliked' : 'playlist_liked', { playlistId, source });
  likedPlaylistsStore.set((ids) => (wasLiked ? ids.filter((id) => id !== playlistId) : [...ids, playlistId]));
}

export function useLikedTracks() {
  const ids = useJsonStore(likedTracksStore);
  const liked = useMemo(() => new Set(ids), [ids]) as ReadonlySet<number | string>;
  return {
    liked,
    isLiked: (trackId: number) => liked.has(trackId),
    toggle: toggleLikedTrack,
  };
}

export function useLikedPlaylists() {
  const ids = useJsonStore(likedPlaylistsStore);
  const liked = useMemo(() => new Set(ids), [ids]) as ReadonlySet<string>;
  return {
    liked,
    isLiked: (playlistId: string) => liked.has(playlistId),
    toggle: toggleLikedPlaylist,
  };
}
