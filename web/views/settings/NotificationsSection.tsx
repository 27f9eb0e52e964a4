// "Notifications": stored for the notices to come.
import { useSettings } from '@/settings';
import { SettingRow, SettingsSection } from './SettingsSection';

export function NotificationsSection() {
  const { settings, updateSettings } = useSettings();
  return (
    <SettingsSection title="Notifications">
      <SettingRow>
        <label className="setting-check">
          <input type="checkbox" checked={settings.notifications} onChange={(e) => updateSettings({ notifications: e.target.checked })} />
          Activer les notifications <span className="setting-stub">(à venir)</span>
        </label>
      </SettingRow>
    </SettingsSection>
  );
}
