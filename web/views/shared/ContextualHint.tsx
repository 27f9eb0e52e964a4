import { useState, type ReactElement } from 'react';
import * as Popover from '@radix-ui/react-popover';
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

function dismissedBefore(key: string): boolean {
  return readString(key) === 'true';
}

/**
 * A one-time tip beside one element. Clicking the element or the close button
 * (or Escape) stores "true" under the key and closes it for good. The tip
 * follows its element and hides while the element is out of view.
 */
export function ContextualHint({ storageKey, title, text, side = 'right', showOn = 'mount', children }: ContextualHintProps) {
  const [dismissed, setDismissed] = useState(() => showOn === 'never' || dismissedBefore(storageKey));
  const [open, setOpen] = useState(showOn === 'mount');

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
    <Popover.Root open={open && !dismissed}>
      <Popover.Anchor asChild>
        <span
          className="contextual-hint-anchor"
          onClickCapture={dismissed ? undefined : dismiss}
          onPointerEnter={showOn === 'hover' && !dismissed ? () => setOpen(true) : undefined}
        >
          {children}
        </span>
      </Popover.Anchor>
      <Popover.Portal>
        <Popover.Content
          className="contextual-hint"
          side={side}
          sideOffset={8}
          hideWhenDetached
          aria-label={title}
          // A tip never takes the focus, and stays until it is dismissed.
          onOpenAutoFocus={(event) => event.preventDefault()}
          onCloseAutoFocus={(event) => event.preventDefault()}
          onInteractOutside={(event) => event.preventDefault()}
          onEscapeKeyDown={dismiss}
        >
          <div className="contextual-hint-body">
            <p className="contextual-hint-title">{title}</p>
            <p className="contextual-hint-text">{text}</p>
          </div>
          <button type="button" className="contextual-hint-close" aria-label="Fermer l'astuce" onClick={dismiss}>
            <X size={14} aria-hidden="true" />
          </button>
          <Popover.Arrow className="contextual-hint-arrow" width={12} height={6} />
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
