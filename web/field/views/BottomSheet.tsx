// Field mode's bottom sheet: a vaul drawer (swipe down, tap outside or the
// close button closes it) named for assistive technology by `label`.
import type { ReactNode } from 'react';
import { Drawer } from 'vaul';

export interface BottomSheetProps {
  open: boolean;
  onClose: () => void;
  label: string;
  full?: boolean;
  children: ReactNode;
}

export function BottomSheet({ open, onClose, label, full, children }: BottomSheetProps) {
  return (
    <Drawer.Root open={open} onOpenChange={(next) => !next && onClose()}>
      <Drawer.Portal>
        <Drawer.Overlay className="field-sheet-overlay" />
        <Drawer.Content className={`field-sheet${full ? ' is-full' : ''}`} aria-describedby={undefined}>
          <Drawer.Title className="field-sr-only">{label}</Drawer.Title>
          <div className="field-sheet-handle" aria-hidden="true" />
          {children}
        </Drawer.Content>
      </Drawer.Portal>
    </Drawer.Root>
  );
}

export function SheetHeader({ title, onBack, onClose, children }: { title: string; onBack?: () => void; onClose: () => void; children?: ReactNode }) {
  return (
    <header className="field-sheet-header">
      {onBack ? (
        <button type="button" className="field-link-btn" onClick={onBack}>
          Retour
        </button>
      ) : (
        <span />
      )}
      <h2 className="field-sheet-title">{title}</h2>
      {children}
      <button type="button" className="field-link-btn" onClick={onClose}>
        Fermer
      </button>
    </header>
  );
}
