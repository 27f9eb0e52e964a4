// The settings record with the onboarding state and the AI-disclosure
// acknowledgement, served to the shell and the screens.
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { pendingDisclosure, sendPending } from '@/account/establishment/pending-sync';
import { isOnboardingNeeded, readOnboardingRecord } from '@/library/onboarding';
import { readString, removeKey, writeString } from '@/shared/persistence';
import { KEY_AI_DISCLOSURE_ACKNOWLEDGED } from '@/shared/storage-keys';
import { resetSettings, updateSettings, useSettingsRecord, type Settings } from './settings-store';
import { applyAccent, applyTheme } from './theme';

export interface SettingsContextValue {
  settings: Settings;
  updateSettings: (patch: Partial<Settings>) => void;
  resetSettings: () => void;
  showOnboarding: boolean;
  setShowOnboarding: (show: boolean) => void;
  userPrefs: unknown;
  setUserPrefs: (prefs: unknown) => void;
  hasAcknowledgedAIDisclosure: boolean;
  acknowledgeAIDisclosure: () => void;
  relaunchAIDisclosure: () => void;
}

const SettingsContext = createContext<SettingsContextValue | null>(null);

export function SettingsProvider({ children }: { children: ReactNode }) {
  const settings = useSettingsRecord();
  const [showOnboarding, setShowOnboarding] = useState(isOnboardingNeeded);
  const [userPrefs, setUserPrefs] = useState<unknown>(() => {
    const stored = readOnboardingRecord();
    return stored.status === 'valid' || stored.status === 'mended' ? stored.value : null;
  });
  const [hasAcknowledgedAIDisclosure, setAcknowledged] = useState(
    () => readString(KEY_AI_DISCLOSURE_ACKNOWLEDGED) === 'true',
  );

  // Theme and accent follow their setting (and apply at start).
  useEffect(() => applyTheme(settings.theme), [settings.theme]);
  useEffect(() => applyAccent(settings.accentColor), [settings.accentColor]);

  const acknowledgeAIDisclosure = useCallback(() => {
    writeString(KEY_AI_DISCLOSURE_ACKNOWLEDGED, 'true', '[ai-disclosure]');
    setAcknowledged(true);
    // Kept as pending until the service records it; sent again at the next start.
    void sendPending(pendingDisclosure, { disclosureType: 'ai_first_launch' as const }).then(({ outcome, error }) => {
      if (outcome !== 'sent') console.warn('[ai-disclosure] DB persist failed (best-effort):', error);
    });
  }, []);

  const relaunchAIDisclosure = useCallback(() => {
    removeKey(KEY_AI_DISCLOSURE_ACKNOWLEDGED);
    setAcknowledged(false);
  }, []);

  const value = useMemo<SettingsContextValue>(
    () => ({
      settings,
      updateSettings,
      resetSettings,
      showOnboarding,
      setShowOnboarding,
      userPrefs,
      setUserPrefs,
      hasAcknowledgedAIDisclosure,
      acknowledgeAIDisclosure,
      relaunchAIDisclosure,
    }),
    [settings, showOnboarding, userPrefs, hasAcknowledgedAIDisclosure, acknowledgeAIDisclosure, relaunchAIDisclosure],
  );

  return <SettingsContext.Provider value={value}>{children}</SettingsContext.Provider>;
}

export function useSettingsContext(): SettingsContextValue {
  const value = useContext(SettingsContext);
  if (!value) throw new Error('useSettingsContext must be inside SettingsProvider');
  return value;
}

/** The settings provider's value (alias used across the front end). */
export const useSettings = useSettingsContext;
