// A guided tour over the page: a full-window overlay, a spotlight around the
// step's target and a tooltip beside it. Targets that disappear are skipped.
import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { ChevronLeft, ChevronRight, X } from 'lucide-react';
import {
  SPOTLIGHT_PADDING,
  TOOLTIP_DEFAULT_HEIGHT,
  TOOLTIP_WIDTH,
  needsScroll,
  tooltipPosition,
  type Box,
  type TourName,
  type TourStep,
} from './tour-steps';
import './GuidedTour.css';

export type TourEnd = 'skipped' | 'finished';

export interface GuidedTourProps {
  tour: TourName;
  steps: readonly TourStep[];
  onEnd: (how: TourEnd, atStep: number) => void;
}

function measure(selector: string): Box | null {
  const el = document.querySelector(selector);
  if (!el) return null;
  const r = el.getBoundingClientRect();
  return { top: r.top, left: r.left, width: r.width, height: r.height };
}

export function GuidedTour({ tour, steps, onEnd }: GuidedTourProps) {
  const [index, setIndex] = useState(0);
  const [box, setBox] = useState<Box | null>(null);
  const [height, setHeight] = useState<number | null>(null);
  const tooltip = useRef<HTMLDivElement>(null);
  const step = steps[index];
  const last = index === steps.length - 1;

  const goTo = useCallback(
    (next: number) => {
      if (next >= steps.length) onEnd('finished', steps.length - 1);
      else setIndex(Math.max(0, next));
    },
    [steps.length, onEnd],
  );

  // Measure the target now, and again on every resize and scroll.
  useLayoutEffect(() => {
    if (!step) return;
    const update = () => {
      const b = measure(step.target);
      if (!b) {
        goTo(index + 1); // the target is gone: next step
        return;
      }
      setBox(b);
    };
    const first = measure(step.target);
    const el = document.querySelector(step.target);
    if (first && el && needsScroll(first, { width: window.innerWidth, height: window.innerHeight })) {
      el.scrollIntoView?.({ behavior: 'smooth', block: 'center' });
    }
    update();
    window.addEventListener('resize', update);
    window.addEventListener('scroll', update, true);
    return () => {
      window.removeEventListener('resize', update);
      window.removeEventListener('scroll', update, true);
    };
  }, [step, index, goTo]);

  useLayoutEffect(() => {
    const h = tooltip.current?.getBoundingClientRect().height;
    if (h && h !== height) setHeight(h);
  }, [index, box, height]);

  if (!step || !box) return null;
  const tipHeight = height ?? TOOLTIP_DEFAULT_HEIGHT;
  const pos = tooltipPosition(box, step.placement, tipHeight, { width: window.innerWidth, height: window.innerHeight });
  const skip = () => onEnd('skipped', index);

  return createPortal(
    <div className="tour" data-tour-name={tour}>
      <div className="tour-overlay" onClick={skip} aria-hidden="true" />
      <div
        className="tour-spotlight"
        style={{
          top: box.top - SPOTLIGHT_PADDING,
          left: box.left - SPOTLIGHT_PADDING,
          width: box.width + 2 * SPOTLIGHT_PADDING,
          height: box.height + 2 * SPOTLIGHT_PADDING,
        }}
      />
      <div
        ref={tooltip}
        className="tour-tooltip"
        role="dialog"
        aria-labelledby="tour-title"
        aria-describedby="tour-text"
        style={{ top: pos.top, left: pos.left, width: TOOLTIP_WIDTH }}
      >
        <button type="button" className="tour-close" aria-label="Fermer le tutoriel" onClick={skip}>
          <X size={16} aria-hidden="true" />
        </button>
        <ol className="tour-dots" aria-hidden="true">
          {steps.map((s, i) => (
            <li key={s.target} className={i === index ? 'is-active' : i < index ? 'is-done' : undefined} />
          ))}
        </ol>
        <h3 id="tour-title" className="tour-title">
          {step.title}
        </h3>
        <p id="tour-text" className="tour-text">
          {step.text}
        </p>
        <div className="tour-actions">
          <button type="button" className="btn btn-ghost" onClick={skip}>
            Passer
          </button>
          <span className="tour-spacer" />
          {tour === 'player' && index > 0 && (
            <button type="button" className="btn btn-ghost" aria-label="Étape précédente" onClick={() => goTo(index - 1)}>
              <ChevronLeft size={14} aria-hidden="true" /> Retour
            </button>
          )}
          {last ? (
            <button type="button" className="btn btn-primary" onClick={() => onEnd('finished', index)}>
              {tour === 'player' ? 'Terminer' : 'Compris'}
            </button>
          ) : (
            <button type="button" className="btn btn-primary" onClick={() => goTo(index + 1)}>
              Suivant <ChevronRight size={14} aria-hidden="true" />
            </button>
          )}
        </div>
      </div>
    </div>,
    document.body,
  );
}
