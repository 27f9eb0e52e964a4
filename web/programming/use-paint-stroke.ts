// One painting stroke over the hour grid: pressing on a cell chooses the stroke's
// mode (clear when the cell already holds the selected playlist, else paint), and
// every further cell the stroke reaches gets that mode. The stroke ends on release
// anywhere, on pointer cancel, on leaving the grid and when the window loses focus.
import { useCallback, useEffect, useRef } from 'react';

export type StrokeMode = 'paint' | 'clear';

export interface PaintTarget {
  /** The selected palette playlist, or null. */
  selected: string | null;
  /** The playlist a cell holds, or undefined. */
  valueAt: (hourKey: string) => string | undefined;
  paint: (hourKey: string, playlistId: string) => void;
  clear: (hourKey: string) => void;
}

export function usePaintStroke(target: PaintTarget) {
  const mode = useRef<StrokeMode | null>(null);
  const targetRef = useRef(target);
  useEffect(() => {
    targetRef.current = target;
  });

  const apply = useCallback((hourKey: string, how: StrokeMode) => {
    const t = targetRef.current;
    if (how === 'clear') t.clear(hourKey);
    else if (t.selected !== null) t.paint(hourKey, t.selected);
  }, []);

  /** Starts a stroke on a cell and applies it there; returns the stroke's mode. */
  const begin = useCallback(
    (hourKey: string): StrokeMode => {
      const t = targetRef.current;
      const how: StrokeMode = t.selected !== null && t.valueAt(hourKey) === t.selected ? 'clear' : 'paint';
      mode.current = how;
      apply(hourKey, how);
      return how;
    },
    [apply],
  );

  /** The stroke reaches another cell. */
  const extend = useCallback(
    (hourKey: string) => {
      if (mode.current) apply(hourKey, mode.current);
    },
    [apply],
  );

  const end = useCallback(() => {
    mode.current = null;
  }, []);

  useEffect(() => {
    const names = ['pointerup', 'pointercancel', 'touchend', 'touchcancel', 'blur'] as const;
    for (const name of names) window.addEventListener(name, end);
    return () => {
      for (const name of names) window.removeEventListener(name, end);
    };
  }, [end]);

  return { begin, extend, end, isActive: () => mode.current !== null, apply };
}
