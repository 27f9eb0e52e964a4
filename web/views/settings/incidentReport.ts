// The silence watchdog's incidents as the settings screen shows them and as
// they are copied for support.
import type { SilenceCause, SilenceIncident, SilenceRepair } from '@/player';

export const CAUSE_LABELS: Record<SilenceCause, string> = {
  'clock-stalled': 'Lecture bloquée',
  'digital-silence': 'Silence en sortie',
};

export const REPAIR_LABELS: Record<SilenceRepair, string> = {
  resume: 'Sortie audio relancée',
  restart: 'Piste redémarrée',
  reload: 'Piste rechargée',
  skip: 'Piste suivante',
  none: 'Lecture arrêtée avant le retour du son',
};

const dateTime = new Intl.DateTimeFormat('fr-FR', { dateStyle: 'short', timeStyle: 'medium' });
const seconds = new Intl.NumberFormat('fr-FR', { maximumFractionDigits: 1 });

export function incidentTime(at: number): string {
  return dateTime.format(new Date(at));
}

export function silenceText(silenceSec: number): string {
  return `${seconds.format(silenceSec)} s`;
}

export function trackText(incident: SilenceIncident): string {
  return incident.trackTitle || (incident.trackId === null ? 'Aucune piste' : `Piste ${incident.trackId}`);
}

/** Plain text for a support conversation: a header, then one line per incident, newest first. */
export function incidentsReport(incidents: readonly SilenceIncident[], app = 'Tunevara'): string {
  const lines = incidents.map((i) =>
    [
      new Date(i.at).toISOString(),
      `${trackText(i)}${i.trackId === null ? '' : ` (#${i.trackId})`}`,
      `cause : ${CAUSE_LABELS[i.cause]} (${i.cause})`,
      `réparation : ${REPAIR_LABELS[i.repair]} (${i.repair})`,
      `silence : ${silenceText(i.silenceSec)}`,
    ].join(' | '),
  );
  return [`${app} — incidents de lecture (${incidents.length})`, ...lines].join('\n');
}
