// "Démarrage": what the player does when the computer starts the app at login.
import { useSettings } from '@/settings';
import { SettingRow, SettingsSection } from './SettingsSection';

export function StartupSection() {
  const { settings, updateSettings } = useSettings();
  return (
    <SettingsSection title="Démarrage">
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
