// "Ajouter … à votre bibliothèque": follow a playlist of the service's catalog
// (Tunevara keeps it up to date) or duplicate it (a frozen copy the shop manages).
import { useState } from 'react';
import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import { toast } from '@/shared/ui/toast';
import { useProcedureMutation } from '@/service';
import { capture } from '@/telemetry';
import '@/shared/ui/dialog.css';
import './dialogs.css';

export type FollowMode = 'follow' | 'duplicate';

const CHOICES: readonly { mode: FollowMode; label: string; text: string; note: string }[] = [
  {
    mode: 'follow',
    label: 'Suivre',
    text: 'Mises à jour auto par Tunevara chaque semaine',
    note: 'Vous verrez les nouveautés que Tunevara ajoute à cette playlist.',
  },
  {
    mode: 'duplicate',
    label: 'Dupliquer',
    text: 'À moi de gérer la liste, ajouts/suppressions libres',
    note: 'Vous démarrez avec une copie figée. Les évolutions Tunevara ne vous toucheront pas.',
  },
];

export interface FollowDialogProps {
  playlist: { id: string; name: string } | null;
  onClose: () => void;
  /** The choice, kept by the screen between openings. */
  mode: FollowMode;
  onModeChange: (mode: FollowMode) => void;
}

export function FollowDialog({ playlist, onClose, mode, onModeChange }: FollowDialogProps) {
  const follow = useProcedureMutation('playlists.followDefault');
  const duplicate = useProcedureMutation('playlists.duplicateDefault');
  const [busy, setBusy] = useState(false);
  const choice = CHOICES.find((c) => c.mode === mode)!;

  const confirmChoice = async () => {
    if (!playlist || busy) return;
    capture('follow_duplicate_modal_confirmed', { playlistId: playlist.id, mode });
    setBusy(true);
    try {
      const call = mode === 'follow' ? follow : duplicate;
      const result = await call.mutateAsync({ playlistId: playlist.id });
      const suffix = mode === 'follow' ? ' ajoutée à votre bibliothèque' : ' dupliquée dans votre bibliothèque';
      toast.success(`"${result?.name ?? playlist.name}"${suffix}`, { duration: 3000 });
      onClose();
    } catch {
      // the buttons come back; the shop may try again
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog.Root open={!!playlist} onOpenChange={(open) => !open && !busy && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-box app-dialog follow-dialog" aria-describedby="follow-dialog-text">
          <Dialog.Close className="app-dialog-close" aria-label="Fermer" disabled={busy}>
            <X size={18} aria-hidden="true" />
          </Dialog.Close>
          <Dialog.Title className="app-dialog-title">Ajouter “{playlist?.name}” à votre bibliothèque</Dialog.Title>
          <p id="follow-dialog-text" className="app-dialog-text">
            Comment souhaitez-vous l’ajouter ?
          </p>
          <div className="follow-choices" role="radiogroup" aria-label="Mode d'ajout">
            {CHOICES.map((c) => (
              <button
                key={c.mode}
                type="button"
                role="radio"
                aria-checked={mode === c.mode}
                className={`follow-choice${mode === c.mode ? ' is-active' : ''}`}
                onClick={() => onModeChange(c.mode)}
              >
                <strong>{c.label}</strong>
                <span>{c.text}</span>
              </button>
            ))}
          </div>
          <p className="app-dialog-note">{choice.note}</p>
          <div className="app-dialog-actions">
            <button type="button" className="btn btn-ghost" disabled={busy} onClick={onClose}>
              Annuler
            </button>
            <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void confirmChoice()}>
              {busy ? '…' : choice.label}
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
