// The schedule screen: a palette of playlists, one hour grid per set of days, and
// the launch controls. The engine itself runs for the whole app (schedule-engine.ts).
import { useState } from 'react';
import { useAllPlaylists } from '@/library';
import { ConfirmDialog } from './ConfirmDialog';
import { dayNumber, hourKeyOf, localDateKey } from './schedule-clock';
import { launchSchedule, stopSchedule } from './schedule-launch';
import { useSchedule } from './schedule-store';
import { ScheduleSetBlock } from './ScheduleSetBlock';
import { SchedulePalette } from './SchedulePalette';
import { useCurrentHour } from './use-current-hour';
import './ScheduleView.css';

/** What the grid does to the music while the programmation runs, said where it is painted. */
export const SCHEDULE_RULE_TEXT =
  'Pendant la programmation, chaque créneau joue sa playlist en boucle jusqu’à la fin du créneau. Un créneau vide (« Silence ») coupe la musique en fondu ; le créneau programmé suivant la relance.';

const clock = (ms: number) => {
  const d = new Date(ms);
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
};

export default function ScheduleView() {
  const { sets, engineState, lastLaunchedAt, addSet, removeSet } = useSchedule();
  const { all, byId } = useAllPlaylists();
  const [picked, setPicked] = useState<string | null>(null);
  const [notice, setNotice] = useState('');
  const [removing, setRemoving] = useState<string | null>(null);
  const now = useCurrentHour();

  // The palette forgets a playlist that no longer exists and falls back to the first entry.
  const selected = picked !== null && byId.has(picked) ? picked : (all[0]?.id ?? null);
  const armed = engineState === 'armed';
  const launchedToday = armed && lastLaunchedAt !== undefined && localDateKey(new Date(lastLaunchedAt)) === localDateKey(now);

  return (
    <div className="schedule-view">
      <header className="schedule-header">
        <h1>Programmation horaire</h1>
        <p>Créez des programmations par groupe de jours. Glissez pour peindre les créneaux.</p>
      </header>

      <div className="schedule-launch">
        {armed ? (
          <>
            <button type="button" className="btn schedule-armed" disabled>
              {launchedToday ? `Lancée à ${clock(lastLaunchedAt!)}` : 'Lancer la programmation'}
            </button>
            <button
              type="button"
              className="btn btn-ghost"
              onClick={() => {
                stopSchedule();
                setNotice('');
              }}
            >
              Arrêter
            </button>
          </>
        ) : (
          <button type="button" className="btn btn-primary" onClick={() => setNotice(launchSchedule())}>
            Lancer la programmation
          </button>
        )}
      </div>
      <p className="schedule-rule">{SCHEDULE_RULE_TEXT}</p>
      {notice && (
        <p className="schedule-notice" role="status">
          {notice}
        </p>
      )}

      <SchedulePalette playlists={all} selected={selected} onSelect={setPicked} />

      {sets.length === 0 && <p className="schedule-empty">Aucune programmation configurée.</p>}
      {sets.map((set) => (
        <ScheduleSetBlock
          key={set.id}
          set={set}
          selected={selected}
          playlists={byId}
          today={dayNumber(now)}
          currentHourKey={hourKeyOf(now)}
          onAskRemove={setRemoving}
        />
      ))}
      <button type="button" className="btn btn-ghost schedule-add" onClick={() => addSet()}>
        + Ajouter une programmation
      </button>

      <ConfirmDialog
        question={removing === null ? null : 'Supprimer cette programmation ?'}
        onCancel={() => setRemoving(null)}
        onConfirm={() => {
          if (removing !== null) removeSet(removing);
          setRemoving(null);
        }}
      />
    </div>
  );
}
