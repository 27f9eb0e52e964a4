// Tracks a shop never wants to hear again: a set of catalog track ids stored as a
// JSON array. The player, smart selection, shuffle and the schedule read it and
// skip every member.
import { useMemo } from 'react';
import { createJsonStore, useJsonStore } from '@/shared/persistence';
import { listOf, trackId } from '@/shared/stored-schema';
import { KEY_BANNED } from '@/shared/storage-keys';
import { toast } from '@/shared/ui/toast';
import { capture } from '@/telemetry/capture';

export const bannedTracksStore = createJsonStore<number[]>({
  key: KEY_BANNED,
  logPrefix: '[useBannedTracks]',
  fallback: () => [],
  // Only integer ids are track ids; anything else in the array is dropped.
  schema: listOf(trackId).transform((ids) => [...new Set(ids)]),
});

/** The banned ids now, outside components (player rules, schedule). */
export function getBannedTrackIds(): ReadonlySet<number> {
  return new Set(bannedTracksStore.get());
}

export function isTrackBanned(trackId: number): boolean {
  return bannedTracksStore.get().includes(trackId);
}

export function banTrack(trackId: number): void {
  if (!Number.isInteger(trackId) || isTrackBanned(trackId)) return;
  capture('track_banned', { trackId });
  bannedTracksStore.set((ids) => [...ids, trackId]);
}

export function unbanTrack(trackId: number): void {
  if (!isTrackBanned(trackId)) return;
  capture('track_unbanned', { trackId });
  bannedTracksStore.set((ids) => ids.filter((id) => id !== trackId));
}

/** The tracks of a list that may play, in their order. */
export function withoutBanned<T extends { id: number }>(tracks: readonly T[], banned: ReadonlySet<number>): T[] {
  return banned.size === 0 ? [...tracks] : tracks.filter((t) => !banned.has(t.id));
}

export function useBannedTracks() {
  const ids = useJsonStore(bannedTracksStore);
  const banned = useMemo(() => new Set(ids), [ids]) as ReadonlySet<number>;
  return {
    banned,
    isBanned: (trackId: number) => banned.has(trackId),
    ban: banTrack,
    unban: unbanTrack,
  };
}

/** Bans a track and says so, with a way back. */
export function banTrackWithUndo(track: { id: number; title: string }): void {
  banTrack(track.id);
  toast.success(`"${track.title}" ne sera plus jouée`, {
    duration: 6000,
    action: { label: 'Annuler', onClick: () => unbanTrack(track.id) },
  });
}
