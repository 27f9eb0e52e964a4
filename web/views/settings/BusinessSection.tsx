// "Profil business": name, type and address of the shop, one field at a time.
import { useBusinessStore } from '@/library';
import { useSettings, type BusinessSettings } from '@/settings';
import { ChoiceOptions, SettingRow, SettingsSection } from './SettingsSection';

export const BUSINESS_TYPES = [
  ['restaurant', 'Restaurant'],
  ['bar', 'Bar'],
  ['salon', 'Coiffeur'],
  ['boutique', 'Boutique'],
  ['spa', 'Spa'],
  ['gym', 'Salle de sport'],
  ['hotel', 'Hôtel'],
  ['office', 'Bureau'],
] as const;

export function BusinessSection() {
  const { settings, updateSettings } = useSettings();
  const business = settings.business ?? {};
  const change = (patch: Partial<BusinessSettings>) => updateSettings({ business: { ...business, ...patch } });
  return (
    <SettingsSection title="Profil business">
      <SettingRow>
        <label htmlFor="settings-business-name">Nom du commerce</label>
        <input id="settings-business-name" type="text" value={business.name ?? ''} onChange={(e) => change({ name: e.target.value })} />
      </SettingRow>
      <SettingRow>
        <label htmlFor="settings-business-type">Type</label>
        <select
          id="settings-business-type"
          value={business.type ?? 'restaurant'}
          onChange={(e) => {
            change({ type: e.target.value });
            useBusinessStore.getState().setBusinessType(e.target.value);
          }}
        >
          <ChoiceOptions choices={BUSINESS_TYPES} />
        </select>
      </SettingRow>
      <SettingRow>
        <label htmlFor="settings-business-address">Adresse</label>
        <input
          id="settings-business-address"
          type="text"
          value={business.address ?? ''}
          onChange={(e) => change({ address: e.target.value })}
        />
      </SettingRow>
    </SettingsSection>
  );
}
