// The user's settings record (key tunevara:settings, plain JSON): one store that the
// settings screen writes and every module reads, the player included.
import { z } from 'zod';
import { createJsonStore, isPlainObject, useJsonStore } from '@/shared/persistence';
import { field, finiteNumber, hexColor } from '@/shared/stored-schema';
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

const text = (max = 500) => z.string().max(max);
/** A number brought into its range (a volume of 3 is full volume, not a broken record). */
const within = (min: number, max: number) => finiteNumber.transform((n) => Math.min(max, Math.max(min, n)));

/** A stored `business` replaces the default one as a whole; its known fields are checked. */
const storedBusiness = z.looseObject({
  name: field(text()),
  type: field(text(64)),
  address: field(text()),
});

/**
 * The stored record: each field checked alone, a wrong one gets its default; a
 * missing one too (the record is merged over the defaults). Fields it does not
 * know are kept as they are.
 */
export const settingsSchema: z.ZodType<Settings> = z.looseObject({
  theme: field(text(32), DEFAULT_SETTINGS.theme),
  accentColor: field(hexColor, DEFAULT_SETTINGS.accentColor),
  crossfadeDuration: field(within(0, 12), DEFAULT_SETTINGS.crossfadeDuration),
  volumeNormalization: field(z.boolean(), DEFAULT_SETTINGS.volumeNormalization),
  defaultVolume: field(within(0, 1), DEFAULT_SETTINGS.defaultVolume),
  notifications: field(z.boolean(), DEFAULT_SETTINGS.notifications),
  business: field(storedBusiness as z.ZodType<BusinessSettings>, () => ({ ...DEFAULT_SETTINGS.business })),
  resumePlaybackOnLogin: field(z.boolean(), DEFAULT_SETTINGS.resumePlaybackOnLogin),
});

/** The stored record merged over the defaults; unparsable text gives the defaults. */
export const settingsStore = createJsonStore<Settings>({
  key: KEY_SETTINGS,
  logPrefix: '[Settings]',
  fallback: defaultSettings,
  schema: settingsSchema,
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

/** Theme and accent back to their defaults; the other settings stay. */
export function resetAppearance(): void {
  settingsStore.set((prev) => ({ ...prev, theme: DEFAULT_SETTINGS.theme, accentColor: DEFAULT_SETTINGS.accentColor }));
}
