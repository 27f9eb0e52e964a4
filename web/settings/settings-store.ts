// The user's settings record (key tunevara:settings, plain JSON): one store that the
// settings screen writes and every module reads, the player included.
import { createJsonStore, isPlainObject, useJsonStore } from '@/shared/persistence';
import { KEY_SETTINGS } from '@/shared/storage-keys';
import { capture } from '@/telemetry/capture';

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
export const settingsStore = createJsonStore<Settings>({
  key: KEY_SETTINGS,
  logPrefix: '[Settings]',
  fallback: defaultSettings,
  parse: (raw) => mergeSettings(defaultSettings(), raw),
});

/** The current record, followed by a component. */
export function useSettingsRecord(): Settings {
  return useJsonStore(settingsStore);
}

/** Merges a patch over the current record and writes it through. */
export function updateSettings(patch: Partial<Settings>): void {
  const current = settingsStore.get();
  const nextType = isPlainObject(patch?.business) ? patch.business.type : undefined;
  if (nextType !== undefined && nextType !== current.business?.type) {
    capture('business_changed', { from: current.business?.type ?? null, to: nextType as string });
  }
  settingsStore.set((prev) => mergeSettings(prev, patch));
}

/** Back to the defaults, written through. */
export function resetSettings(): void {
  settingsStore.set(defaultSettings());
}
