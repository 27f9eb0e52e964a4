// The hour grid of one schedule set: one row per day of the set, all showing the
// same grid, painted with the mouse, a finger or the keyboard.
import { useRef, type KeyboardEvent, type PointerEvent } from 'react';
import type { PlaylistEntry } from '@/library';
import { DAY_LABELS } from './schedule-clock';
import { HOUR_KEYS, type ScheduleSet } from './schedule-storage';
import { usePaintStroke, type StrokeMode } from './use-paint-stroke';

export interface ScheduleGridProps {
  set: ScheduleSet;
  selected: string | null;
  playlists: ReadonlyMap<string, PlaylistEntry>;
  /** Today (Monday = 0) and the current hour key, for the "now" highlight. */
  today: number;
  currentHourKey: string;
  paint: (hourKey: string, playlistId: string) => void;
  clear: (hourKey: string) => void;
}

const MOVES: Record<string, [number, number]> = {
  ArrowLeft: [0, -1],
  ArrowRight: [0, 1],
  ArrowUp: [-1, 0],
  ArrowDown: [1, 0],
};

function cellAt(x: number, y: number): HTMLElement | null {
  const el = typeof document.elementFromPoint === 'function' ? document.elementFromPoint(x, y) : null;
  return el instanceof HTMLElement ? el.closest<HTMLElement>('[data-hour]') : null;
}

export function ScheduleGrid({ set, selected, playlists, today, currentHourKey, paint, clear }: ScheduleGridProps) {
  const gridRef = useRef<HTMLDivElement>(null);
  const lastCell = useRef<string | null>(null);
  const keyboardMode = useRef<StrokeMode | null>(null);
  const stroke = usePaintStroke({ selected, valueAt: (hour) => set.grid[hour], paint, clear });

  const onPointerDown = (e: PointerEvent<HTMLButtonElement>, hour: string) => {
    if (e.button !== 0) return;
    e.preventDefault(); // no text selection, no focus ring jump
    lastCell.current = `${e.currentTarget.dataset.row}:${hour}`;
    stroke.begin(hour);
  };

  // Mouse, pen and touch alike: the cell under the pointer (a touch keeps its
  // pointer captured by the first cell, so enter events never reach the others).
  const onPointerMove = (e: PointerEvent<HTMLDivElement>) => {
    if (!stroke.isActive()) return;
    const cell = cellAt(e.clientX, e.clientY);
    if (!cell || !gridRef.current?.contains(cell)) return;
    const id = `${cell.dataset.row}:${cell.dataset.hour}`;
    if (id === lastCell.current) return;
    lastCell.current = id;
    stroke.extend(cell.dataset.hour!);
  };

  const endStroke = () => {
    lastCell.current = null;
    stroke.end();
  };

  const onKeyDown = (e: KeyboardEvent<HTMLButtonElement>, row: number, col: number) => {
    const hour = HOUR_KEYS[col];
    if (e.key === ' ' || e.key === 'Enter') {
      e.preventDefault();
      keyboardMode.current = stroke.begin(hour);
      stroke.end();
      return;
    }
    if (e.key === 'Delete' || e.key === 'Backspace') {
      e.preventDefault();
      clear(hour);
      keyboardMode.current = 'clear';
      return;
    }
    const move = MOVES[e.key];
    if (!move) return;
    e.preventDefault();
    const r = Math.min(set.days.length - 1, Math.max(0, row + move[0]));
    const c = Math.min(HOUR_KEYS.length - 1, Math.max(0, col + move[1]));
    const next = gridRef.current?.querySelector<HTMLElement>(`[data-row="${r}"][data-col="${c}"]`);
    next?.focus();
    // Shift + arrow carries the stroke on: the cell reached gets the same mode.
    if (e.shiftKey && (r !== row || c !== col)) {
      if (!keyboardMode.current) keyboardMode.current = stroke.begin(hour);
      stroke.apply(HOUR_KEYS[c], keyboardMode.current);
    }
  };

  return (
    <div
      ref={gridRef}
      className="schedule-grid"
      role="grid"
      aria-label="Grille horaire"
      onPointerMove={onPointerMove}
      onPointerLeave={endStroke}
      onKeyUp={(e) => e.key === 'Shift' && (keyboardMode.current = null)}
    >
      <div className="schedule-grid-row" role="row">
        <span className="schedule-grid-corner" />
        {HOUR_KEYS.map((hour) => (
          <span key={hour} className="schedule-grid-hour" role="columnheader">
            {hour.slice(0, 2)}h
          </span>
        ))}
      </div>
      {set.days.map((day, row) => (
        <div key={day} className="schedule-grid-row" role="row">
          <span className="schedule-grid-day" role="rowheader">
            {DAY_LABELS[day]}
          </span>
          {HOUR_KEYS.map((hour, col) => {
            const id = set.grid[hour];
            const entry = id === undefined ? undefined : playlists.get(id);
            const label = `${DAY_LABELS[day]} ${hour} — ${id === undefined ? 'Silence' : (entry?.name ?? id)}`;
            const isNow = day === today && hour === currentHourKey;
            return (
              <button
                key={hour}
                type="button"
                role="gridcell"
                className={`schedule-cell${isNow ? ' is-now' : ''}`}
                style={{ background: id === undefined ? '#1e1e2e' : (entry?.color ?? 'transparent') }}
                title={label}
                aria-label={label}
                aria-current={isNow ? 'time' : undefined}
                tabIndex={row === 0 && col === 0 ? 0 : -1}
                data-row={row}
                data-col={col}
                data-hour={hour}
                onPointerDown={(e) => onPointerDown(e, hour)}
                onKeyDown={(e) => onKeyDown(e, row, col)}
              >
                {entry?.icon ?? ''}
              </button>
            );
          })}
        </div>
      ))}
    </div>
  );
}
