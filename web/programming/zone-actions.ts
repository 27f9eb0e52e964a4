// What each zone operation does: a local zone changes on this device, a server
// zone goes to the service; every outcome is told with a toast and, where the
// product measures it, an analytics event.
import { toast } from '@/shared/ui/toast';
import { callMutation, TRPCClientError } from '@/service';
import { capture } from '@/telemetry/capture';
import { localZones, type ZoneRecord } from './local-zones';

const errorMessage = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** Longest wait for the service before a zone is created on this device instead. */
export const CREATE_TIMEOUT_MS = 10_000;

/**
 * Whether a failed call never got an answer from the service (network down, time-out,
 * a server fault), as opposed to the service refusing the request (4xx), whose
 * message the user must see.
 */
export function isUnreachable(error: unknown): boolean {
  if (!(error instanceof TRPCClientError)) return true;
  const fromShape = (error.data as { httpStatus?: unknown } | undefined)?.httpStatus;
  const fromResponse = (error.meta?.response as { status?: unknown } | undefined)?.status;
  const status = typeof fromShape === 'number' ? fromShape : fromResponse;
  return typeof status !== 'number' || status >= 500;
}

function withTimeout<T>(promise: Promise<T>, ms: number): Promise<T> {
  let timer: ReturnType<typeof setTimeout>;
  const timeout = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error('Le service ne répond pas')), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

/** The shown state of a zone card, field by field: live value, else record, else default. */
export function shownZoneState(zone: ZoneRecord, live: { volume?: number; isPlaying?: boolean; currentTrackId?: number | null } | null) {
  return {
    volume: live?.volume ?? (typeof zone.volume === 'number' ? zone.volume : 0.7),
    isPlaying: live?.isPlaying ?? (typeof zone.isPlaying === 'boolean' ? zone.isPlaying : false),
    currentTrackId: live?.currentTrackId !== undefined ? live.currentTrackId : (zone.currentTrackId ?? null),
  };
}

export function createZoneActions(refetch: () => void) {
  return {
    /** Resolves true when the zone exists (on the service or on this device). */
    async create(rawName: string): Promise<boolean> {
      const name = rawName.trim();
      if (!name) return false;
      try {
        await withTimeout(callMutation('zones.create', { name, deviceType: 'web' }), CREATE_TIMEOUT_MS);
        refetch();
        toast.success('Zone créée');
        capture('zone_event', { action: 'create' });
        return true;
      } catch (error) {
        if (!isUnreachable(error)) {
          toast.error(`Création refusée: ${errorMessage(error)}`);
          return false;
        }
        localZones.create(name, 'web');
        toast.success('Zone créée (locale)');
        capture('zone_event', { action: 'create_local' });
        return true;
      }
    },

    async rename(zone: ZoneRecord, rawName: string): Promise<void> {
      const name = rawName.trim();
      if (!name || name === zone.name) return;
      if (zone.isLocal) {
        localZones.update(zone.id, { name });
        toast.success('Zone renommée');
        return;
      }
      try {
        await callMutation('zones.update', { id: zone.id, name });
        refetch();
        toast.success('Zone renommée');
      } catch (error) {
        toast.error(`Renommage échoué: ${errorMessage(error)}`);
      }
    },

    async remove(zone: ZoneRecord): Promise<void> {
      if (zone.isLocal) {
        localZones.delete(zone.id);
        toast.success('Zone supprimée');
        capture('zone_event', { action: 'delete_local' });
        return;
      }
      try {
        await callMutation('zones.delete', { id: zone.id });
        refetch();
        toast.success('Zone supprimée');
        capture('zone_event', { action: 'delete' });
      } catch (error) {
        toast.error(`Suppression échouée: ${errorMessage(error)}`);
      }
    },

    /** Plays or pauses, from the state the card shows. */
    async togglePlay(zone: ZoneRecord, shownPlaying: boolean): Promise<void> {
      if (zone.isLocal) {
        localZones.update(zone.id, { isPlaying: !shownPlaying });
        return;
      }
      const command = shownPlaying ? 'pause' : 'play';
      capture('zone_command_sent', { zoneId: zone.id, type: command });
      try {
        await callMutation('zones.sync', { id: zone.id, command });
      } catch (error) {
        toast.error(`Sync échoué: ${errorMessage(error)}`);
      }
    },

    /** Resolves false when the service refused or could not be reached. */
    async setVolume(zone: ZoneRecord, volume: number): Promise<boolean> {
      const v = Math.min(1, Math.max(0, volume));
      if (zone.isLocal) {
        localZones.update(zone.id, { volume: v });
        return true;
      }
      try {
        await callMutation('zones.update', { id: zone.id, volume: v });
        return true;
      } catch (error) {
        toast.error(`Mise à jour échouée: ${errorMessage(error)}`);
        return false;
      }
    },

    async syncMoodArcs(zones: readonly ZoneRecord[], businessType: string | null): Promise<void> {
      if (zones.length < 2) {
        toast.warning('Sélectionnez au moins 2 zones pour synchroniser les ambiances');
        return;
      }
      const type = businessType || 'hotel';
      try {
        const { count } = await callMutation('zones.syncMoodArc', { zoneIds: zones.map((z) => z.id), businessType: type, durationHours: 4 });
        toast.success(`Ambiances synchronisées sur ${count} zones (${type})`);
        capture('multi_zone_mood_arc_synced', { count, businessType: type });
      } catch (error) {
        toast.error(`Sync ambiances échoué: ${errorMessage(error)}`);
      }
    },
  };
}

export type ZoneActions = ReturnType<typeof createZoneActions>;
