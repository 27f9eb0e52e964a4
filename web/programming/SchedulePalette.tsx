// The playlists a schedule cell can receive; the selected one is what a stroke paints.
import type { PlaylistEntry } from '@/library';

/** A solid colour for borders: the first colour of a gradient, or the colour itself. */
export function solidColor(color: string): string {
  return /#[0-9a-f]{3,8}\b/i.exec(color)?.[0] ?? color;
}

export interface SchedulePaletteProps {
  playlists: readonly PlaylistEntry[];
  selected: string | null;
  onSelect: (id: string) => void;
}

export function SchedulePalette({ playlists, selected, onSelect }: SchedulePaletteProps) {
  return (
    <div className="schedule-palette" role="group" aria-label="Ambiance à placer">
      <span className="schedule-palette-label">Ambiance à placer :</span>
      {playlists.map((p) => {
        const active = p.id === selected;
        return (
          <button
            key={p.id}
            type="button"
            className={`schedule-swatch${active ? ' is-active' : ''}`}
            style={{ borderColor: solidColor(p.color), background: active ? p.color : undefined }}
            aria-pressed={active}
            onClick={() => onSelect(p.id)}
          >
            {p.icon ? `${p.icon} ` : ''}
            {p.name}
          </button>
        );
      })}
    </div>
  );
}
