// The user's settings record and the provider that serves it, with the onboarding
// state and the AI-disclosure acknowledgement.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { pendingDisclosure, sendPending } from '@/account/establishment/pending-sync';
import { isOnboardingNeeded } from '@/library/onboarding';
import { capture } from '@/telemetry/capture';
import { isPlainObject, readJson, readString, removeKey, writeJson, writeString } from './persistence';
import { KEY_AI_DISCLOSURE_ACKNOWLEDGED, KEY_ONBOARDED, KEY_SETTINGS } from './storage-keys';

export interface BusinessSettings {
  name?: string;
  type?: string;
  address?: string;
  [field: string]: unknown;
}

export interface Settings {
  theme: string;
  accentColor: string;
  crossfadeDuration: number;
  volumeNormalization: boolean;
  defaultVolume: number;
  notifications: boolean;
  business: BusinessSettings;
  /** "Démarrage": resume playback by itself after a login start when it was playing at the last exit. */
  resumePlaybackOnLogin: boolean;
}

export const DEFAULT_ACCENT = '#e8a87c';

export const DEFAULT_SETTINGS: Readonly<Settings> = Object.freeze({
  theme: 'auto',
  accentColor: DEFAULT_ACCENT,
  crossfadeDuration: 3,
  volumeNormalization: false,
  defaultVolume: 0.8,
  notifications: true,
  business: Object.freeze({ name: '', type: 'restaurant', address: '' }),
  resumePlaybackOnLogin: true,
});

export function defaultSettings(): Settings {
  return { ...DEFAULT_SETTINGS, business: { ...DEFAULT_SETTINGS.business } };
}

/** Merges a partial record one level deep: a given `business` replaces the whole object. */
export function mergeSettings(base: Settings, patch: unknown): Settings {
  if (!isPlainObject(patch)) return base;
  return { ...base, ...(patch as Partial<Settings>) };
}

/** The stored record merged over the defaults; unparsable text gives the defaults. */
export function loadSettings(): Settings {
  return mergeSettings(defaultSettings(), readJson(KEY_SETTINGS));
}

// --- theme and accent -------------------------------------------------------

export function resolveTheme(theme: unknown, prefersLight: boolean): 'light' | 'dark' {
  if (theme === 'light' || theme === 'dark') return theme;
  return prefersLight ? 'light' : 'dark';
}

function systemPrefersLight(): boolean {
  try {
    return typeof window.matchMedia === 'function' && window.matchMedia('(prefers-color-scheme: light)').matches;
  } catch {
    return false;
  }
}

/** Adds `amount` to each of red, green and blue, clamped, as lower-case #rrggbb. */
export function shiftColor(hex: string, amount: number): string {
  const m = /^#?([0-9a-f]{6})$/i.exec(hex.trim());
  const value = m ? m[1] : DEFAULT_ACCENT.slice(1);
  const parts = [0, 2, 4].map((i) => {
    const c = Number.parseInt(value.slice(i, i + 2), 16) + amount;
    return Math.max(0, Math.min(255, c)).toString(16).padStart(2, '0');
  });
  return `#${parts.join('')}`;
}

export function accentVariables(accent: string | undefined | null): Record<'--accent' | '--accent-hover' | '--accent-light', string> {
  const color = accent && /^#[0-9a-f]{6}$/i.test(accent.trim()) ? accent.trim() : DEFAULT_ACCENT;
  return {
    '--accent': color,
    '--accent-hover': shiftColor(color, -30),
    '--accent-light': shiftColor(color, 30),
  };
}

function applyTheme(theme: string) {
  document.documentElement.setAttribute('data-theme', resolveTheme(theme, systemPrefersLight()));
}

function applyAccent(accent: string) {
  const vars = accentVariables(accent);
  for (const [name, value] of Object.entries(vars)) document.documentElement.style.setProperty(name, value);
}

// --- provider -----------------------------------------------------------------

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

function persistSettings(settings: Settings) {
  writeJson(KEY_SETTINGS, settings, '[Settings]');
}

export function SettingsProvider({ children }: { children: ReactNode }) {
  const [settings, setSettings] = useState<Settings>(loadSettings);
  // The latest record, so that several updates in one tick build on each other.
  const latest = useRef(settings);
  const [showOnboarding, setShowOnboarding] = useState(isOnboardingNeeded);
  const [userPrefs, setUserPrefs] = useState<unknown>(() => readJson(KEY_ONBOARDED) ?? null);
  const [hasAcknowledgedAIDisclosure, setAcknowledged] = useState(
    () => readString(KEY_AI_DISCLOSURE_ACKNOWLEDGED) === 'true',
  );

  // Theme and accent follow their setting (and apply at start).
  useEffect(() => applyTheme(settings.theme), [settings.theme]);
  useEffect(() => applyAccent(settings.accentColor), [settings.accentColor]);

  const updateSettings = useCallback((patch: Partial<Settings>) => {
    const current = latest.current;
    const nextType = isPlainObject(patch?.business) ? patch.business.type : undefined;
    if (nextType !== undefined && nextType !== current.business?.type) {
      capture('business_changed', { from: current.business?.type ?? null, to: nextType as string });
    }
    const next = mergeSettings(current, patch);
    latest.current = next;
    persistSettings(next);
    setSettings(next);
  }, []);

  const resetSettings = useCallback(() => {
    const next = defaultSettings();
    latest.current = next;
    persistSettings(next);
    setSettings(next);
  }, []);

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
    [settings, updateSettings, resetSettings, showOnboarding, userPrefs, hasAcknowledgedAIDisclosure, acknowledgeAIDisclosure, relaunchAIDisclosure],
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
