// "Apparence": theme and accent colour (the settings provider applies both at once).
import { useSettings } from '@/settings';
import { ChoiceOptions, SettingRow, SettingsSection } from './SettingsSection';

export const ACCENT_COLORS = ['#e8a87c', '#ec4899', '#f59e0b', '#10b981', '#06b6d4', '#ef4444', '#d4956a'] as const;

const THEMES = [
  ['auto', 'Automatique (selon heure)'],
  ['light', 'Clair'],
  ['dark', 'Sombre'],
] as const;

export function AppearanceSection() {
  const { settings, updateSettings } = useSettings();
  return (
    <SettingsSection title="Apparence">
      <SettingRow>
        <label htmlFor="settings-theme">Thème</label>
        <select id="settings-theme" value={settings.theme} onChange={(e) => updateSettings({ theme: e.target.value })}>
          <ChoiceOptions choices={THEMES} />
        </select>
      </SettingRow>
      <SettingRow>
        <span id="settings-accent">Couleur d&apos;accent</span>
        <div className="settings-accents" role="group" aria-labelledby="settings-accent">
          {ACCENT_COLORS.map((color) => (
            <button
              key={color}
              type="button"
              aria-label={`Couleur ${color}`}
              aria-pressed={settings.accentColor === color}
              className={`settings-accent${settings.accentColor === color ? ' active' : ''}`}
              style={{ background: color }}
              onClick={() => updateSettings({ accentColor: color })}
            />
          ))}
        </div>
      </SettingRow>
    </SettingsSection>
  );
}
