// An in-page confirmation (the browser's own confirmation box would freeze the page's script thread:
// the player's timers, the schedule and the zone heartbeats with it).
import * as Dialog from '@radix-ui/react-dialog';
import '@/shared/ui/dialog.css';
import './ConfirmDialog.css';

export interface ConfirmDialogProps {
  /** The question; the dialog is open while it is not null. */
  question: string | null;
  confirmLabel?: string;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmDialog({ question, confirmLabel = 'Supprimer', onConfirm, onCancel }: ConfirmDialogProps) {
  return (
    <Dialog.Root open={question !== null} onOpenChange={(open) => !open && onCancel()}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay confirm-dialog-overlay" />
        <Dialog.Content className="dialog-box confirm-dialog" aria-describedby={undefined}>
          <Dialog.Title className="confirm-dialog-title">{question}</Dialog.Title>
          <div className="confirm-dialog-actions">
            <button type="button" className="btn btn-ghost" onClick={onCancel} autoFocus>
              Annuler
            </button>
            <button type="button" className="btn btn-primary" onClick={onConfirm}>
              {confirmLabel}
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
