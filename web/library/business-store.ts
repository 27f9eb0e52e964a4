// The business profile that steers recommendations (stored as { state, version: 0 }).
// It does not follow other windows: each window keeps what it loaded.
import { z } from 'zod';
import { createPersistedStore } from '@/shared/persistence';
import { field, finiteNumber, listOf, recordOf } from '@/shared/stored-schema';
import { KEY_BUSINESS } from '@/shared/storage-keys';

export interface BusinessProfileFields {
  businessType: string | null;
  businessName: string | null;
  address: string | null;
  moods: string[] | null;
  completedAt: number | null;
  ambiance: string | null;
  energyLevel: string | null;
  lyricsPreference: string | null;
  daypartMode: string | null;
  negativeFilters: string[] | null;
  sourceMetadata: Record<string, string>;
}

export interface BusinessProfileInput {
  type?: string | null;
  name?: string | null;
  address?: string | null;
  moods?: string[] | null;
}

export interface BusinessStore extends BusinessProfileFields {
  setBusinessType: (type: string | null) => void;
  setBusinessProfile: (profile: BusinessProfileInput) => void;
  setOnboardingData: (patch: Partial<BusinessProfileFields>) => void;
  reset: () => void;
}

export const BUSINESS_DEFAULTS: Readonly<BusinessProfileFields> = Object.freeze({
  businessType: null,
  businessName: null,
  address: null,
  moods: null,
  completedAt: null,
  ambiance: null,
  energyLevel: null,
  lyricsPreference: null,
  daypartMode: null,
  negativeFilters: null,
  sourceMetadata: {},
});

const FIELDS = Object.keys(BUSINESS_DEFAULTS) as (keyof BusinessProfileFields)[];

function pickFields(state: BusinessProfileFields): BusinessProfileFields {
  const out: Record<string, unknown> = {};
  for (const f of FIELDS) out[f] = state[f];
  return out as unknown as BusinessProfileFields;
}

const text = z.string().nullable();
const texts = listOf(z.string()).nullable();

/** The stored fields, each of its type (the values themselves are not checked); a wrong one keeps its default. */
const storedProfile = z.object({
  businessType: field(text),
  businessName: field(text),
  address: field(text),
  moods: field(texts),
  completedAt: field(finiteNumber.nullable()),
  ambiance: field(text),
  energyLevel: field(text),
  lyricsPreference: field(text),
  daypartMode: field(text),
  negativeFilters: field(texts),
  sourceMetadata: field(recordOf(z.string())),
}) as z.ZodType<Partial<BusinessStore>>;

export const useBusinessStore = createPersistedStore<BusinessStore, BusinessProfileFields>(
  {
    key: KEY_BUSINESS,
    logPrefix: '[useBusinessStore]',
    partialize: pickFields,
    schema: storedProfile,
    crossWindow: false,
  },
  (set) => ({
    ...BUSINESS_DEFAULTS,
    setBusinessType: (businessType) => set({ businessType }),
    setBusinessProfile: ({ type, name, address, moods }) => {
      const patch: Partial<BusinessProfileFields> = { completedAt: Date.now() };
      if (type !== undefined) patch.businessType = type;
      if (name !== undefined) patch.businessName = name;
      if (address !== undefined) patch.address = address;
      if (moods !== undefined) patch.moods = moods;
      set(patch);
    },
    setOnboardingData: (patch) => set({ ...patch }),
    reset: () => set({ ...BUSINESS_DEFAULTS, sourceMetadata: {} }),
  }),
);
