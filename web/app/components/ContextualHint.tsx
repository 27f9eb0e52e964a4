import { useCallback, useLayoutEffect, useRef, useState, type CSSProperties, type ReactElement } from 'react';
import { createPortal } from 'react-dom';
import { X } from 'lucide-react';
import { readString, writeString } from '@/shared/persistence';
import { capture } from '@/telemetry/capture';
import './ContextualHint.css';

export interface ContextualHintProps {
  storageKey: string;
  title: string;
  text: string;
  side?: 'top' | 'right' | 'bottom' | 'left';
  showOn?: 'mount' | 'hover' | 'never';
  children: ReactElement;
}

const GAP = 8;

function dismissedBefore(key: string): boolean {
  return readString(key) === 'true';
}

/** Where the popover goes beside the anchor (viewport coordinates, fixed). */
function placement(rect: DOMRect, side: NonNullable<ContextualHintProps['side']>): CSSProperties {
  switch (side) {
    case 'left':
      return { top: rect.top + rect.height / 2, left: rect.left - GAP, transform: 'translate(-100%, -50%)' };
    case 'top':
      return { top: rect.top - GAP, left: rect.left + rect.width / 2, transform: 'translate(-50%, -100%)' };
    case 'bottom':
      return { top: rect.bottom + GAP, left: rect.left + rect.width / 2, transform: 'translate(-50%, 0)' };
    default:
      return { top: rect.top + rect.height / 2, left: rect.right + GAP, transform: 'translate(0, -50%)' };
  }
}

function samePlacement(a: CSSProperties | null, b: CSSProperties | null): boolean {
  if (a === null || b === null) return a === b;
  return a.top === b.top && a.left === b.left && a.transform === b.transform;
}

/**
 * A one-time tip beside one element. Clicking the element or the close button
 * stores "true" under the key and closes it for good.
 */
export function ContextualHint({ storageKey, title, text, side = 'right', showOn = 'mount', children }: ContextualHintProps) {
  const [dismissed, setDismissed] = useState(() => showOn === 'never' || dismissedBefore(storageKey));
  const [open, setOpen] = useState(showOn === 'mount');
  const [style, setStyle] = useState<CSSProperties | null>(null);
  const anchor = useRef<HTMLSpanElement>(null);

  const place = useCallback(() => {
    const el = anchor.current;
    if (!el) return;
    const rect = el.getBoundingClientRect();
    // Hidden anchor (closed drawer, collapsed section): hide the tip too.
    const visible = rect.width > 0 && rect.height > 0 && el.checkVisibility?.({ checkVisibilityCSS: true }) !== false;
    const next = visible ? placement(rect, side) : null;
    // The periodic check re-renders only when the tip actually has to move.
    setStyle((prev) => (samePlacement(prev, next) ? prev : next));
  }, [side]);

  useLayoutEffect(() => {
    if (dismissed || !open) return;
    place();
    const onMove = () => place();
    window.addEventListener('resize', onMove);
    window.addEventListener('scroll', onMove, true);
    const observer = typeof ResizeObserver !== 'undefined' ? new ResizeObserver(onMove) : null;
    if (anchor.current) observer?.observe(anchor.current);
    const tick = window.setInterval(onMove, 500); // drawers slide without resize events
    return () => {
      window.removeEventListener('resize', onMove);
      window.removeEventListener('scroll', onMove, true);
      observer?.disconnect();
      window.clearInterval(tick);
    };
  }, [dismissed, open, place]);

  // The anchor stays in place once dismissed so the wrapped element is not remounted
  // in the middle of the click that dismissed the tip.
  if (dismissed) return <span className="contextual-hint-anchor">{children}</span>;

  const dismiss = () => {
    writeString(storageKey, 'true', '[ContextualHint]');
    setDismissed(true);
    setOpen(false);
    capture('contextual_hint_dismissed', { hint: storageKey });
  };

  return (
    <>
      <span
        ref={anchor}
        className="contextual-hint-anchor"
        onClickCapture={dismiss}
        onPointerEnter={showOn === 'hover' ? () => setOpen(true) : undefined}
      >
        {children}
      </span>
      {open &&
        createPortal(
          <div
            className={`contextual-hint contextual-hint-${side}`}
            role="dialog"
            aria-label={title}
            style={style ?? { visibility: 'hidden', top: 0, left: 0 }}
            onKeyDown={(e) => {
              if (e.key === 'Escape') dismiss();
            }}
          >
            <div className="contextual-hint-body">
              <p className="contextual-hint-title">{title}</p>
              <p className="contextual-hint-text">{text}</p>
            </div>
            <button type="button" className="contextual-hint-close" aria-label="Fermer l'astuce" onClick={dismiss}>
              <X size={14} aria-hidden="true" />
            </button>
            <span className="contextual-hint-arrow" aria-hidden="true" />
          </div>,
          document.body,
        )}
    </>
  );
}
