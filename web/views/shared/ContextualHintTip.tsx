import { useId, useState, type ReactElement } from 'react';
import * as Tooltip from '@radix-ui/react-tooltip';
import { X } from 'lucide-react';
import { writeString } from '@/shared/persistence';
import { capture } from '@/telemetry/capture';

export interface ContextualHintProps {
  storageKey: string;
  title: string;
  text: string;
  side?: 'top' | 'right' | 'bottom' | 'left';
  showOn?: 'mount' | 'hover' | 'never';
  children: ReactElement;
}

/**
 * The tip itself, for a hint not dismissed yet. The tip follows its element and
 * hides while the element is out of view. (Radix's tooltip places it: a popover
 * would add focus guards, an invisible first Tab stop before the skip link, for
 * as long as the tip shows.)
 */
export default function ContextualHintTip({ storageKey, title, text, side = 'right', showOn = 'mount', children }: ContextualHintProps) {
  const [dismissed, setDismissed] = useState(false);
  const [open, setOpen] = useState(showOn === 'mount');
  const titleId = useId();

  const dismiss = () => {
    if (dismissed) return;
    writeString(storageKey, 'true', '[ContextualHint]');
    setDismissed(true);
    setOpen(false);
    capture('contextual_hint_dismissed', { hint: storageKey });
  };

  return (
    // The same tree once dismissed, so the wrapped element is not remounted in the
    // middle of the click that dismissed the tip.
    <Tooltip.Provider delayDuration={0}>
      <Tooltip.Root open={open && !dismissed} onOpenChange={(next) => next && showOn === 'hover' && setOpen(true)}>
        <Tooltip.Trigger asChild>
          <span className="contextual-hint-anchor" onClickCapture={dismiss}>
            {children}
          </span>
        </Tooltip.Trigger>
        <Tooltip.Portal>
          <Tooltip.Content
            className="contextual-hint"
            role="dialog"
            aria-labelledby={titleId}
            // The element's description (otherwise a hidden copy of the whole tip, its button included).
            aria-label={title}
            side={side}
            sideOffset={8}
            hideWhenDetached
            // The tip stays until it is dismissed.
            onPointerDownOutside={(event) => event.preventDefault()}
            onEscapeKeyDown={dismiss}
          >
            <div className="contextual-hint-body">
              <p className="contextual-hint-title" id={titleId}>
                {title}
              </p>
              <p className="contextual-hint-text">{text}</p>
            </div>
            <button type="button" className="contextual-hint-close" aria-label="Fermer l'astuce" onClick={dismiss}>
              <X size={14} aria-hidden="true" />
            </button>
            <Tooltip.Arrow className="contextual-hint-arrow" width={12} height={6} />
          </Tooltip.Content>
        </Tooltip.Portal>
      </Tooltip.Root>
    </Tooltip.Provider>
  );
}
