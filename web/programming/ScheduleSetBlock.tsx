// One schedule set: its day toggles, its delete button and its hour grid.
import type { PlaylistEntry } from '@/library';
import { DAY_LABELS } from './schedule-clock';
import { ScheduleGrid } from './ScheduleGrid';
import type { ScheduleSet } from './schedule-storage';
import { scheduleActions } from './schedule-store';
import './panel.css';

export interface ScheduleSetBlockProps {
  set: ScheduleSet;
  selected: string | null;
  playlists: ReadonlyMap<string, PlaylistEntry>;
  today: number;
  currentHourKey: string;
  onAskRemove: (setId: string) => void;
}

export function ScheduleSetBlock({ set, selected, playlists, today, currentHourKey, onAskRemove }: ScheduleSetBlockProps) {
  return (
    <section className="schedule-set programming-panel" aria-label={`Programmation ${set.days.map((d) => DAY_LABELS[d]).join(', ') || 'sans jour'}`}>
      <div className="schedule-set-head">
        <div className="schedule-days" role="group" aria-label="Jours">
          {DAY_LABELS.map((label, day) => (
            <button
              key={label}
              type="button"
              className={`chip schedule-day${set.days.includes(day) ? ' is-active' : ''}`}
              title={label}
              aria-pressed={set.days.includes(day)}
              onClick={() => scheduleActions.toggleDay(set.id, day)}
            >
              {label}
            </button>
          ))}
        </div>
        <button type="button" className="btn btn-ghost schedule-set-remove" title="Supprimer cette programmation" onClick={() => onAskRemove(set.id)}>
          Supprimer
        </button>
      </div>
      {set.days.length === 0 ? (
        <p className="schedule-hint">Cochez des jours ci-dessus pour configurer la grille.</p>
      ) : (
        <ScheduleGrid
          set={set}
          selected={selected}
          playlists={playlists}
          today={today}
          currentHourKey={currentHourKey}
          paint={(hour, playlistId) => scheduleActions.paintCell(set.id, hour, playlistId)}
          clear={(hour) => scheduleActions.clearCell(set.id, hour)}
        />
      )}
    </section>
  );
}
