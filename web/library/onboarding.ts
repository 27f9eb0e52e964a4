// Guidance flags: whether onboarding and the two tours are done.
import { z } from 'zod';
import { decodeStored, readString, removeKey, writeString, type StoredRead } from '@/shared/persistence';
import { field, finiteNumber, listOf } from '@/shared/stored-schema';
import { KEY_ONBOARDED, KEY_PLAYER_TOUR_COMPLETED, KEY_PLAYLIST_TOUR_COMPLETED } from '@/shared/storage-keys';

export const ONBOARDING_KEYS = Object.freeze({
  ONBOARDED: KEY_ONBOARDED,
  PLAYER_TOUR_DONE: KEY_PLAYER_TOUR_COMPLETED,
  PLAYLIST_TOUR_DONE: KEY_PLAYLIST_TOUR_COMPLETED,
} as const);

export interface OnboardingRecord {
  businessType: string;
  moods: string[];
  completedAt: number;
  [answer: string]: unknown;
}

/** The stored answers: each known one of its type (a wrong one is left out), the others as they are. */
const storedOnboarding = z.looseObject({
  businessType: field(z.string()),
  moods: field(listOf(z.string())),
  completedAt: field(finiteNumber),
}) as z.ZodType<Partial<OnboardingRecord>>;

/**
 * The stored onboarding answers through their schema. An unusable record is kept
 * aside and replaced by an empty one: onboarding stays done.
 */
export function readOnboardingRecord(): StoredRead<Partial<OnboardingRecord>> {
  return decodeStored(ONBOARDING_KEYS.ONBOARDED, readString(ONBOARDING_KEYS.ONBOARDED), storedOnboarding, {});
}

/** Onboarding is needed while nothing is stored under its key. */
export function isOnboardingNeeded(): boolean {
  return readString(ONBOARDING_KEYS.ONBOARDED) === null;
}

export function markOnboarded(record: OnboardingRecord): void {
  writeString(ONBOARDING_KEYS.ONBOARDED, JSON.stringify(record), '[onboarding]');
}

export type TourKey = typeof ONBOARDING_KEYS.PLAYER_TOUR_DONE | typeof ONBOARDING_KEYS.PLAYLIST_TOUR_DONE;

export function isTourNeeded(key: TourKey): boolean {
  return readString(key) === null;
}

/** Writes the current time in ms, as decimal text. */
export function markTourDone(key: TourKey): void {
  writeString(key, String(Date.now()), '[onboarding]');
}

export function resetTour(key: TourKey): void {
  removeKey(key);
}
