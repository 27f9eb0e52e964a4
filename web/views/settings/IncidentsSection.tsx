// "Incidents de lecture": what the silence watchdog repaired while the music
// should have played, newest first, and a copy of it for support.
import { toast } from '@/shared/ui/toast';
import { useSilenceIncidents } from '@/player';
import { CAUSE_LABELS, incidentsReport, incidentTime, REPAIR_LABELS, silenceText, trackText } from './incidentReport';
import { SettingsSection } from './SettingsSection';

async function copyText(text: string) {
  if (!navigator.clipboard) throw new Error('clipboard unavailable');
  await navigator.clipboard.writeText(text);
}

export function IncidentsSection() {
  const incidents = useSilenceIncidents();
  const copy = () =>
    copyText(incidentsReport(incidents))
      .then(() => toast.success('Incidents copiés : collez-les dans votre message au support.'))
      .catch((error: unknown) => {
        console.warn('[SettingsView] copy failed:', error);
        toast.error('Copie impossible : sélectionnez le tableau et copiez-le à la main.');
      });
  return (
    <SettingsSection title="Incidents de lecture" id="incidents">
      <p className="settings-help">Les derniers silences détectés et réparés automatiquement par le player.</p>
      {incidents.length === 0 ? (
        <p className="settings-empty">Aucun incident enregistré.</p>
      ) : (
        <>
          <div className="settings-table-wrap">
            <table className="settings-incidents">
              <thead>
                <tr>
                  <th scope="col">Heure</th>
                  <th scope="col">Piste</th>
                  <th scope="col">Cause</th>
                  <th scope="col">Réparation</th>
                  <th scope="col">Silence</th>
                </tr>
              </thead>
              <tbody>
                {incidents.map((i, n) => (
                  <tr key={`${i.at}-${n}`}>
                    <td>{incidentTime(i.at)}</td>
                    <td>{trackText(i)}</td>
                    <td>{CAUSE_LABELS[i.cause]}</td>
                    <td>{REPAIR_LABELS[i.repair]}</td>
                    <td>{silenceText(i.silenceSec)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
          <button type="button" className="btn btn-ghost" onClick={() => void copy()}>
            Copier pour le support
          </button>
        </>
      )}
    </SettingsSection>
  );
}
