// "Supprimer la playlist ?": the in-page confirmation before a user playlist goes.
import * as Dialog from '@radix-ui/react-dialog';
import '@/shared/ui/dialog.css';
import '../shared/dialogs.css';

export function DeletePlaylistDialog({
  name,
  onConfirm,
  onClose,
}: {
  name: string;
  onConfirm: () => void;
  onClose: () => void;
}) {
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content role="alertdialog" className="dialog-box app-dialog" aria-describedby="playlist-delete-text">
          <Dialog.Title className="app-dialog-title">Supprimer la playlist ?</Dialog.Title>
          <p id="playlist-delete-text" className="app-dialog-text">
            La playlist <strong>{name}</strong> sera supprimée définitivement. Cette action est irréversible.
          </p>
          <div className="app-dialog-actions">
            <button type="button" className="btn btn-ghost" autoFocus onClick={onClose}>
              Annuler
            </button>
            <button type="button" className="btn btn-primary btn-danger" onClick={onConfirm}>
              Supprimer
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
