// A virtual list of tracks (favourites, history, banned): 56-pixel rows, a play
// button each, and whatever the tab adds at the end of a row.
import { useRef, type ReactNode } from 'react';
import { useVirtualizer } from '@tanstack/react-virtual';
import type { Track } from '@/catalog';
import { rowCountLabel } from './trackLists';

export const ROW_HEIGHT = 56;
const MAX_HEIGHT = 600;

export interface VirtualTrackListProps {
  rows: { key: string; track: Track; detail?: string; action?: ReactNode }[];
  currentTrackId: number | null;
  isPlaying: boolean;
  onPlay: (track: Track) => void;
}

export function VirtualTrackList({ rows, currentTrackId, isPlaying, onPlay }: VirtualTrackListProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const virtual = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: 5,
    // Without a measured box (first render, tests) still draw the first rows.
    initialRect: { width: 600, height: Math.min(rows.length * ROW_HEIGHT, MAX_HEIGHT) },
  });
  return (
    <div
      ref={scroller}
      className="library-track-list"
      role="list"
      aria-label={rowCountLabel(rows.length)}
      style={{ height: Math.min(rows.length * ROW_HEIGHT, MAX_HEIGHT), overflowY: 'auto' }}
    >
      <div style={{ height: virtual.getTotalSize(), position: 'relative' }}>
        {virtual.getVirtualItems().map((item) => {
          const { track, detail, action } = rows[item.index];
          const playing = track.id === currentTrackId && isPlaying;
          return (
            <div
              key={rows[item.index].key}
              role="listitem"
              className="library-track-row"
              style={{ position: 'absolute', top: 0, left: 0, right: 0, height: ROW_HEIGHT, transform: `translateY(${item.start}px)` }}
            >
              <button type="button" className="library-track-play" aria-label={`Lire ${track.title}`} onClick={() => onPlay(track)}>
                {playing ? <span className="eq-bars" role="img" aria-label="Lecture en cours" /> : '▶'}
              </button>
              <div className="library-track-text">
                <span className="library-track-title">{track.title}</span>
                <span className="library-track-meta">
                  {track.artist} · {track.bpm} BPM{detail ? ` · ${detail}` : ''}
                </span>
              </div>
              {action}
            </div>
          );
        })}
      </div>
    </div>
  );
}
