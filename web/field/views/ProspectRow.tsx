// One prospect of the list: tap or Enter opens it; on a touch screen a long
// press opens its menu and a horizontal swipe classifies it (right) or marks
// the boss absent (left).
import { useEffect, useRef, useState, type TouchEvent } from 'react';
import { MoreVertical } from 'lucide-react';
import type { Prospect } from '@/service';
import { formatDistance } from '../distance';
import { haptic } from '../haptics';
import { listName, sirenOf } from '../names';
import { stageStyle, tint } from '../stages';
import { LONG_PRESS_MS, MOVE_SLOP_PX, dragMode, shownOffset, swipeOutcome, type DragMode } from '../swipe';

export interface ProspectRowProps {
  prospect: Prospect;
  metres: number | null;
  onOpen: () => void;
  onMenu: () => void;
  onSwipeRight: () => void;
  onSwipeLeft: () => void;
}

interface Gesture {
  x: number;
  y: number;
  dx: number;
  mode: DragMode;
  moved: boolean;
  longPressed: boolean;
  timer: ReturnType<typeof setTimeout> | null;
}

export function ProspectRow({ prospect, metres, onOpen, onMenu, onSwipeRight, onSwipeLeft }: ProspectRowProps) {
  const rowRef = useRef<HTMLDivElement>(null);
  const gesture = useRef<Gesture | null>(null);
  const [offset, setOffset] = useState(0);
  const [settling, setSettling] = useState(false);
  const name = listName(prospect);
  const stage = stageStyle(prospect.lifecycleStage);
  const siren = sirenOf(prospect.siret);
  const meta = [prospect.city, metres !== null ? `· ${formatDistance(metres)}` : null, siren ? `· ${siren}` : null].filter(Boolean).join(' ');

  useEffect(() => () => {
    if (gesture.current?.timer) clearTimeout(gesture.current.timer);
  }, []);

  const openMenu = () => {
    haptic.light();
    onMenu();
  };

  const onTouchStart = (e: TouchEvent) => {
    const t = e.touches[0];
    if (!t) return;
    setSettling(false);
    const g: Gesture = { x: t.clientX, y: t.clientY, dx: 0, mode: 'undecided', moved: false, longPressed: false, timer: null };
    g.timer = setTimeout(() => {
      g.timer = null;
      g.longPressed = true;
      openMenu();
    }, LONG_PRESS_MS);
    gesture.current = g;
  };

  const onTouchMove = (e: TouchEvent) => {
    const g = gesture.current;
    const t = e.touches[0];
    if (!g || !t) return;
    const dx = t.clientX - g.x;
    const dy = t.clientY - g.y;
    if (Math.abs(dx) > MOVE_SLOP_PX || Math.abs(dy) > MOVE_SLOP_PX) {
      g.moved = true;
      if (g.timer) clearTimeout(g.timer);
      g.timer = null;
    }
    g.mode = dragMode(g.mode, dx, dy);
    if (g.mode === 'swipe') {
      g.dx = dx;
      setOffset(shownOffset(dx));
    }
  };

  const onTouchEnd = (e: TouchEvent) => {
    const g = gesture.current;
    gesture.current = null;
    if (!g) return;
    if (g.timer) clearTimeout(g.timer);
    // A drag or a long press is not a tap: no click follows it.
    if ((g.moved || g.longPressed) && e.cancelable) e.preventDefault();
    if (g.mode === 'swipe') {
      const outcome = swipeOutcome(g.dx, rowRef.current?.offsetWidth ?? 0);
      if (outcome === 'right') {
        haptic.medium();
        onSwipeRight();
      } else if (outcome === 'left') {
        onSwipeLeft();
      }
    }
    setSettling(true);
    setOffset(0);
  };

  return (
    <div className="field-row-frame" ref={rowRef}>
      <div className="field-row-under" aria-hidden="true">
        <span className="field-row-under-demo">Demo</span>
        <span className="field-row-under-absent">Patron absent</span>
      </div>
      <div
        className="field-row"
        role="button"
        tabIndex={0}
        aria-label={`${prospect.name || 'Prospect'} — ${stage.badge}`}
        style={{ transform: `translateX(${offset}px)`, transition: settling ? 'transform 200ms ease-out' : 'none' }}
        onClick={onOpen}
        onKeyDown={(e) => {
          if (e.target !== e.currentTarget) return;
          if (e.key === 'Enter' || e.key === ' ') {
            e.preventDefault();
            onOpen();
          }
        }}
        onTouchStart={onTouchStart}
        onTouchMove={onTouchMove}
        onTouchEnd={onTouchEnd}
        onTouchCancel={onTouchEnd}
        onContextMenu={(e) => e.preventDefault()}
      >
        <span className="field-row-dot" style={{ background: stage.colour }} aria-hidden="true" />
        <span className="field-row-text">
          <span className="field-row-name">{name}</span>
          {meta && <span className="field-row-meta">{meta}</span>}
        </span>
        <span className="field-badge" style={{ color: stage.colour, background: tint(stage.colour) }}>
          {stage.badge}
        </span>
        <button
          type="button"
          className="field-icon-btn"
          aria-label="Plus d'actions"
          onClick={(e) => {
            e.stopPropagation();
            openMenu();
          }}
          onTouchStart={(e) => e.stopPropagation()}
        >
          <MoreVertical size={18} aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}
