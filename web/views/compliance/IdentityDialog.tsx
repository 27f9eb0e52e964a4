// The establishment identity on its own, from the certificate section: no new
// onboarding, no new playlists, the music goes on.
import { useState } from 'react';
import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import { toast } from '@/shared/ui/toast';
import { EstablishmentIdentityForm } from './EstablishmentIdentityForm';
import { submitIdentity } from './submit-identity';
import '@/shared/ui/dialog.css';
import './IdentityDialog.css';

export function IdentityDialog({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  const [busy, setBusy] = useState(false);
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay identity-dialog-overlay" />
        <Dialog.Content className="dialog-box identity-dialog" aria-describedby={undefined}>
          <Dialog.Title className="visually-hidden">Mon profil d&apos;établissement</Dialog.Title>
          <Dialog.Close className="identity-dialog-close" aria-label="Fermer">
            <X size={18} aria-hidden="true" />
          </Dialog.Close>
          <EstablishmentIdentityForm
            submitLabel="Enregistrer"
            busy={busy}
            onSubmit={(identity) => {
              setBusy(true);
              void submitIdentity(identity)
                .then((outcome) => {
                  if (outcome === 'sent') toast.success('Identité enregistrée : votre certificat de diffusion est prêt.');
                  if (outcome !== 'dropped') onOpenChange(false);
                })
                .finally(() => setBusy(false));
            }}
          />
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
