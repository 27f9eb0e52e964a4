// "Application desktop": start at login, through the host. Turning it off asks
// first (a shop that forgets to open the app has no music in the morning).
import { useState } from 'react';
import * as Dialog from '@radix-ui/react-dialog';
import { useAutostartState } from '@/desktop';
import { SettingRow, SettingsSection } from './SettingsSection';
import '@/shared/ui/dialog.css';
import '../shared/dialogs.css';

export function DesktopSection() {
  const { enabled, busy, failure, toggle } = useAutostartState();
  const [confirming, setConfirming] = useState(false);

  const disable = async () => {
    if (await toggle(false)) setConfirming(false);
  };

  return (
    <SettingsSection title="Application desktop">
      {enabled === null ? (
        <p className="settings-help">Chargement du démarrage automatique…</p>
      ) : (
        <SettingRow help="Recommandé pour ne jamais oublier d'allumer la musique le matin">
          <label className="setting-check">
            <input
              type="checkbox"
              data-testid="autostart-toggle"
              checked={enabled}
              disabled={busy}
              onChange={(e) => (e.target.checked ? void toggle(true) : setConfirming(true))}
            />
            Démarrer Tunevara automatiquement au démarrage de l&apos;ordinateur
          </label>
          {failure && (
            <p className="settings-error" role="alert">
              {failure}
            </p>
          )}
        </SettingRow>
      )}
      <Dialog.Root open={confirming} onOpenChange={(open) => !open && !busy && setConfirming(false)}>
        <Dialog.Portal>
          <Dialog.Overlay className="dialog-overlay" />
          <Dialog.Content role="alertdialog" className="dialog-box app-dialog settings-confirm" aria-describedby="autostart-off-text">
            <Dialog.Title className="app-dialog-title">Désactiver le démarrage automatique ?</Dialog.Title>
            <p id="autostart-off-text" className="settings-help">
              Vous devrez ouvrir Tunevara manuellement chaque matin.
            </p>
            {failure && <p className="settings-error">{failure}</p>}
            <div className="app-dialog-actions">
              <button type="button" className="btn btn-ghost" autoFocus disabled={busy} onClick={() => setConfirming(false)}>
                Annuler
              </button>
              <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void disable()}>
                Désactiver quand même
              </button>
            </div>
          </Dialog.Content>
        </Dialog.Portal>
      </Dialog.Root>
    </SettingsSection>
  );
}
