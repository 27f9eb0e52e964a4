// "Avancé": the equaliser, resetting the settings (the equaliser and start at
// login are kept), and the iOS install tutorial again.
import { toast } from '@/shared/ui/toast';
import { removeKey } from '@/shared/persistence';
import { KEY_IOS_INSTALL_PROMPT_DISMISSED } from '@/shared/storage-keys';
import { useSettings } from '@/settings';
import { EqualizerControls } from './EqualizerControls';
import { SettingRow, SettingsSection } from './SettingsSection';

export function AdvancedSection() {
  const { resetSettings } = useSettings();
  return (
    <SettingsSection title="Avancé">
      <EqualizerControls />
      <SettingRow>
        <button
          type="button"
          className="btn btn-ghost"
          onClick={() => {
            resetSettings();
            toast.success('Paramètres réinitialisés');
          }}
        >
          Réinitialiser tous les paramètres
        </button>
      </SettingRow>
      <SettingRow>
        <button
          type="button"
          className="btn btn-ghost"
          onClick={() => {
            removeKey(KEY_IOS_INSTALL_PROMPT_DISMISSED);
            toast.info("Le tutoriel iOS s'affichera au prochain démarrage si vous êtes sur Safari iOS.");
          }}
        >
          Réafficher le tutoriel iOS
        </button>
      </SettingRow>
    </SettingsSection>
  );
}
