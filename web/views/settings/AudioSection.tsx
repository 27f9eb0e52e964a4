// "Audio": crossfade length (the player takes it at once) and the volume of a fresh start.
import { useSettings } from '@/settings';
import { SettingRow, SettingsSection } from './SettingsSection';

export function AudioSection() {
  const { settings, updateSettings } = useSettings();
  const volume = Math.round(settings.defaultVolume * 100);
  return (
    <SettingsSection title="Audio">
      <SettingRow>
        <label htmlFor="settings-crossfade">Crossfade : {settings.crossfadeDuration}s</label>
        <input
          id="settings-crossfade"
          type="range"
          min={0}
          max={12}
          step={1}
          value={settings.crossfadeDuration}
          onChange={(e) => updateSettings({ crossfadeDuration: Number(e.target.value) })}
        />
      </SettingRow>
      <SettingRow help="Volume de la musique au premier lancement et après une déconnexion ; ensuite, le player garde le dernier volume choisi.">
        <label htmlFor="settings-default-volume">Volume par défaut : {volume}%</label>
        <input
          id="settings-default-volume"
          type="range"
          min={0}
          max={1}
          step={0.05}
          value={settings.defaultVolume}
          onChange={(e) => updateSettings({ defaultVolume: Number(e.target.value) })}
        />
      </SettingRow>
    </SettingsSection>
  );
}
