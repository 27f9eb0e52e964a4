// "Démarrage": what the player does when the computer starts the app at login,
// and, after the host switched start at login off because the app kept stopping
// just after starting, a notice with the way to switch it on again.
import { useEffect } from 'react';
import { clearCrashLoopNotice, crashLoopNoticeStore, useAutostartState } from '@/desktop';
import { useSettings } from '@/settings';
import { useJsonStore } from '@/shared/persistence';
import { SettingRow, SettingsSection } from './SettingsSection';

export const CRASH_LOOP_NOTICE_TEXT =
  "Tunevara s'est arrêté plusieurs fois juste après son démarrage : par sécurité, il ne démarre plus avec l'ordinateur.";
export const CRASH_LOOP_BUTTON = 'Réactiver le démarrage automatique';

function CrashLoopNotice() {
  const at = useJsonStore(crashLoopNoticeStore);
  const { enabled, busy, failure, toggle } = useAutostartState();
  // Switched on again (here or in "Application desktop"): the notice has done its job.
  useEffect(() => {
    if (at !== null && enabled === true) clearCrashLoopNotice();
  }, [at, enabled]);
  if (at === null || enabled !== false) return null;
  const when = new Date(at).toLocaleString('fr-FR', { dateStyle: 'short', timeStyle: 'short' });
  return (
    <SettingRow>
      <div className="settings-notice" role="status" data-testid="crash-loop-notice">
        <p>
          {CRASH_LOOP_NOTICE_TEXT} <span className="settings-help">({when})</span>
        </p>
        <button
          type="button"
          className="btn btn-primary"
          disabled={busy}
          onClick={() => void toggle(true).then((ok) => ok && clearCrashLoopNotice())}
        >
          {CRASH_LOOP_BUTTON}
        </button>
        {failure && (
          <p className="settings-error" role="alert">
            {failure}
          </p>
        )}
      </div>
    </SettingRow>
  );
}

export function StartupSection() {
  const { settings, updateSettings } = useSettings();
  return (
    <SettingsSection title="Démarrage">
      <CrashLoopNotice />
      <SettingRow help="Si la musique jouait à la dernière fermeture, elle reprend d'elle-même quand Tunevara démarre avec l'ordinateur.">
        <label className="setting-check">
          <input
            type="checkbox"
            checked={settings.resumePlaybackOnLogin}
            onChange={(e) => updateSettings({ resumePlaybackOnLogin: e.target.checked })}
          />
          Reprendre la lecture au démarrage automatique
        </label>
      </SettingRow>
    </SettingsSection>
  );
}
