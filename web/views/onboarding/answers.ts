// The onboarding's answers: their choices and labels, their defaults, and the
// records made from them (the stored onboarding record, the business profile,
// the service's preferences).
import type { UserPreferencesInput } from '@/service';

export type Source = 'user_explicit' | 'recommended_default';
export type EnergyLevel = 'detente' | 'equilibre' | 'dynamique';
export type DaypartMode = 'static' | 'evolutive';

export interface OnboardingAnswers {
  businessType: string | null;
  moods: string[];
  energyLevel: EnergyLevel | string;
  lyricsPreference: string | null;
  daypartMode: DaypartMode | string;
  negativeFilters: string[];
  sourceMetadata: Record<string, Source>;
}

export function initialAnswers(): OnboardingAnswers {
  return {
    businessType: null,
    moods: [],
    energyLevel: 'equilibre',
    lyricsPreference: null,
    daypartMode: 'evolutive',
    negativeFilters: [],
    sourceMetadata: { energyLevel: 'recommended_default', daypartMode: 'recommended_default' },
  };
}

export interface Choice {
  value: string;
  label: string;
}

export const BUSINESS_CHOICES: readonly (Choice & { color: string })[] = [
  { value: 'restaurant', label: 'Restaurant', color: '#f59e0b' },
  { value: 'bar', label: 'Bar', color: '#d4956a' },
  { value: 'salon', label: 'Coiffeur', color: '#ec4899' },
  { value: 'boutique', label: 'Boutique', color: '#06b6d4' },
  { value: 'spa', label: 'Spa', color: '#10b981' },
  { value: 'gym', label: 'Salle de sport', color: '#ef4444' },
  { value: 'hotel', label: 'Hôtel', color: '#6366f1' },
  { value: 'office', label: 'Bureau', color: '#64748b' },
];

export const MOOD_CHOICES: readonly (Choice & { emoji: string })[] = [
  { value: 'chill', emoji: '😌', label: 'Chill' },
  { value: 'cosy', emoji: '🕯️', label: 'Cosy' },
  { value: 'energique', emoji: '⚡', label: 'Energique' },
  { value: 'sophistique', emoji: '🥂', label: 'Sophistique' },
  { value: 'festif', emoji: '🎉', label: 'Festif' },
  { value: 'trendy', emoji: '✨', label: 'Trendy' },
];

export const MAX_MOODS = 3;

export const ENERGY_CHOICES: readonly (Choice & { tempo: string })[] = [
  { value: 'detente', label: 'Détente', tempo: '~75-90 BPM' },
  { value: 'equilibre', label: 'Équilibré', tempo: '~95-110 BPM' },
  { value: 'dynamique', label: 'Dynamique', tempo: '~115-135 BPM' },
];

export const LYRICS_CHOICES: readonly (Choice & { emoji: string; hint: string })[] = [
  { value: 'with', emoji: '🎤', label: 'Avec paroles', hint: 'Pop, R&B, variété...' },
  { value: 'instrumental', emoji: '🎻', label: 'Instrumental uniquement', hint: 'Acoustique, jazz, ambient...' },
  { value: 'both', emoji: '🎶', label: 'Les deux me vont', hint: 'Le mix le plus polyvalent' },
];

export const DAYPART_CHOICES: readonly (Choice & { emoji: string; hint: string })[] = [
  { value: 'static', emoji: '🪞', label: 'Une ambiance stable', hint: 'Mêmes vibes toute la journée' },
  { value: 'evolutive', emoji: '🌅', label: 'Ça évolue avec la journée', hint: 'Adapté au moment de la journée' },
];

export const AVOID_CHOICES: readonly Choice[] = [
  { value: 'rap', label: 'Rap' },
  { value: 'metal', label: 'Metal' },
  { value: 'reggaeton', label: 'Reggaeton' },
  { value: 'variete_fr', label: 'Variété FR' },
  { value: 'electro_hard', label: 'Electro hard' },
  { value: 'country', label: 'Country' },
  { value: 'classique', label: 'Classique' },
];

/** Removes a chosen mood, or adds it while fewer than three are chosen. */
export function toggleMood(moods: readonly string[], mood: string): string[] {
  if (moods.includes(mood)) return moods.filter((m) => m !== mood);
  return moods.length < MAX_MOODS ? [...moods, mood] : [...moods];
}

export function toggleAvoid(filters: readonly string[], genre: string): string[] {
  return filters.includes(genre) ? filters.filter((g) => g !== genre) : [...filters, genre];
}

/** Slider position of an energy level (the middle one for anything unknown). */
export function energyPosition(level: string): number {
  const i = ENERGY_CHOICES.findIndex((c) => c.value === level);
  return i < 0 ? 1 : i;
}

/** Records a choice the user made. */
export function choose<K extends keyof OnboardingAnswers>(
  answers: OnboardingAnswers,
  field: K,
  value: OnboardingAnswers[K],
): OnboardingAnswers {
  return { ...answers, [field]: value, sourceMetadata: { ...answers.sourceMetadata, [field]: 'user_explicit' } };
}

/** What "Passer" sends: the type and the lyrics default when not chosen. */
export function completeWithDefaults(answers: OnboardingAnswers): OnboardingAnswers {
  const next = { ...answers, sourceMetadata: { ...answers.sourceMetadata } };
  if (!next.businessType) {
    next.businessType = 'restaurant';
    next.sourceMetadata.businessType = 'recommended_default';
  }
  if (!next.lyricsPreference) {
    next.lyricsPreference = 'both';
    next.sourceMetadata.lyricsPreference = 'recommended_default';
  }
  return next;
}

/** The answers handed back when the dialog ends. */
export interface FinalAnswers {
  businessType: string;
  moods: string[];
  ambiance: string | null;
  energyLevel: string;
  lyricsPreference: string | null;
  daypartMode: string;
  negativeFilters: string[];
  [field: string]: unknown;
}

export function finalAnswers(answers: OnboardingAnswers): FinalAnswers {
  return {
    businessType: answers.businessType ?? 'restaurant',
    moods: [...answers.moods],
    ambiance: answers.moods[0] ?? null,
    energyLevel: answers.energyLevel,
    lyricsPreference: answers.lyricsPreference,
    daypartMode: answers.daypartMode,
    negativeFilters: [...answers.negativeFilters],
  };
}

export function preferencesInput(answers: OnboardingAnswers): UserPreferencesInput {
  const f = finalAnswers(answers);
  return {
    businessType: f.businessType,
    ambiance: f.ambiance,
    moods: f.moods,
    energyLevel: f.energyLevel,
    lyricsPreference: f.lyricsPreference,
    daypartMode: f.daypartMode,
    negativeFilters: f.negativeFilters,
    sourceMetadata: { ...answers.sourceMetadata },
    markCompleted: true,
  };
}

/** The label of a business type on its card; the raw type without one. */
export function businessLabel(type: string | null): string {
  if (!type) return 'votre établissement';
  return BUSINESS_CHOICES.find((c) => c.value === type)?.label ?? type;
}
