// The silence watchdog's incidents: a capped list, newest first, kept in local
// storage so the settings screen can show what happened while nobody listened.
import { createJsonStore, isPlainObject, useJsonStore } from '@/shared/persistence';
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

const CAUSES: readonly string[] = ['clock-stalled', 'digital-silence'];
const REPAIRS: readonly string[] = ['resume', 'restart', 'reload', 'skip', 'none'];

function isIncident(v: unknown): v is SilenceIncident {
  return (
    isPlainObject(v) &&
    typeof v.at === 'number' &&
    (v.trackId === null || typeof v.trackId === 'number') &&
    typeof v.trackTitle === 'string' &&
    CAUSES.includes(v.cause as string) &&
    REPAIRS.includes(v.repair as string) &&
    typeof v.silenceSec === 'number'
  );
}

export const silenceIncidentsStore = createJsonStore<SilenceIncident[]>({
  key: KEY_SILENCE_INCIDENTS,
  logPrefix: '[SilenceWatchdog]',
  fallback: () => [],
  parse: (raw) => (Array.isArray(raw) ? raw.filter(isIncident).slice(0, INCIDENTS_CAP) : undefined),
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
