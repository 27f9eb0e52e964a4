// Public face of the settings: the record's store, the provider of the shell and screens, theme helpers.
export {
  DEFAULT_ACCENT,
  DEFAULT_SETTINGS,
  defaultSettings,
  mergeSettings,
  settingsStore,
  useSettingsRecord,
  updateSettings,
  resetSettings,
  type Settings,
  type BusinessSettings,
} from './settings-store';
export { SettingsProvider, useSettings, useSettingsContext, type SettingsContextValue } from './SettingsProvider';
export { accentVariables, resolveTheme, shiftColor } from './theme';
