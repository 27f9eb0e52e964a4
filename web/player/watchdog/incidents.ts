// The silence watchdog's incidents: a capped list, newest first, kept in local
// storage so the settings screen can show what happened while nobody listened.
import { z } from 'zod';
import { createJsonStore, useJsonStore } from '@/shared/persistence';
import { listOf } from '@/shared/stored-schema';
import { KEY_SILENCE_INCIDENTS } from '@/shared/storage-keys';

/** Why the watchdog stepped in: the deck's clock stood still, or the output was digitally silent. */
export type SilenceCause = 'clock-stalled' | 'digital-silence';
/** The repair that brought the music back ('none': playback was stopped before it came back). */
export type SilenceRepair = 'resume' | 'restart' | 'reload' | 'skip' | 'none';

export interface SilenceIncident {
  /** When the silence began (ms since 1970). */
  at: number;
  trackId: number | null;
  trackTitle: string;
  cause: SilenceCause;
  repair: SilenceRepair;
  /** Seconds from the start of the silence to the music coming back. */
  silenceSec: number;
}

export const INCIDENTS_CAP = 50;

const storedIncident: z.ZodType<SilenceIncident> = z.object({
  at: z.number(),
  trackId: z.number().nullable(),
  trackTitle: z.string(),
  cause: z.enum(['clock-stalled', 'digital-silence']),
  repair: z.enum(['resume', 'restart', 'reload', 'skip', 'none']),
  silenceSec: z.number(),
});

export const silenceIncidentsStore = createJsonStore<SilenceIncident[]>({
  key: KEY_SILENCE_INCIDENTS,
  logPrefix: '[SilenceWatchdog]',
  fallback: () => [],
  schema: listOf(storedIncident).transform((list) => list.slice(0, INCIDENTS_CAP)),
});

/** Adds an incident first and drops the oldest past the cap. */
export function recordSilenceIncident(incident: SilenceIncident): void {
  silenceIncidentsStore.set((list) => [incident, ...list].slice(0, INCIDENTS_CAP));
}

export function clearSilenceIncidents(): void {
  silenceIncidentsStore.set([]);
}

/** The incidents, newest first, for a screen. */
export function useSilenceIncidents(): SilenceIncident[] {
  return useJsonStore(silenceIncidentsStore);
}
