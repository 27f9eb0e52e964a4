// The one-time migration of local library data: a shop that went through
// onboarding before the catalogue was reorganised gets the three catalogue
// playlists of its business type in its library, once. It writes through the
// liked-playlists store, so the screens show them at once and the next like
// builds on them.
import { readString, writeString } from '@/shared/persistence';
import { KEY_LIKED_PLAYLISTS, KEY_MIGRATION_BANNER_DISMISSED_AT, KEY_MIGRATION_VERSION } from '@/shared/storage-keys';
import { useUIStore } from '@/shared/ui-store';
import { capture } from '@/telemetry';
import { likedPlaylistsStore } from './liked';
import { readOnboardingRecord } from './onboarding';

export const CURRENT_MIGRATION = 2;

export const MIGRATION_SEEDS: Readonly<Record<string, readonly [string, string, string]>> = Object.freeze({
  cafe: ['morning-coffee', 'modern-days', 'zen-wellness'],
  restaurant: ['soir-elegance', 'morning-coffee', 'cocktail-time'],
  bar: ['cocktail-time', 'soir-elegance', 'movement'],
  salon: ['modern-days', 'morning-coffee', 'zen-wellness'],
  boutique: ['modern-days', 'morning-coffee', 'cocktail-time'],
  spa: ['zen-wellness', 'morning-coffee', 'soir-elegance'],
  gym: ['movement', 'cocktail-time', 'modern-days'],
  hotel: ['soir-elegance', 'morning-coffee', 'modern-days'],
  office: ['modern-days', 'morning-coffee', 'zen-wellness'],
});

export type MigrationOutcome =
  | { applied: true; businessType: string; banner: true }
  | { applied: false; reason: string; banner: boolean };

const LOG = '[migration]';

function writeVersion(): boolean {
  return writeString(KEY_MIGRATION_VERSION, String(CURRENT_MIGRATION), LOG);
}

function storedVersion(): number {
  const raw = readString(KEY_MIGRATION_VERSION);
  const n = raw === null ? 0 : Number.parseInt(raw, 10);
  return Number.isFinite(n) ? n : 0;
}

function skip(reason: string, banner = false): MigrationOutcome {
  if (banner) useUIStore.getState().setShowMigrationBanner(true);
  return { applied: false, reason, banner };
}

export function runLocalMigration(enabled = true): MigrationOutcome {
  if (!enabled) return skip('flag_disabled');
  if (storedVersion() >= CURRENT_MIGRATION) return skip('already_migrated');

  const onboarded = readOnboardingRecord();
  if (onboarded.status === 'absent') {
    writeVersion();
    return skip('new_user_no_onboarding');
  }
  if (onboarded.status === 'unreadable') {
    writeVersion();
    capture('migration_v2_skipped', { reason: 'corrupted_onboarded' });
    return skip('corrupted_onboarded');
  }

  const businessType = onboarded.value.businessType;
  if (typeof businessType !== 'string' || !Object.prototype.hasOwnProperty.call(MIGRATION_SEEDS, businessType)) {
    writeVersion();
    capture('migration_v2_skipped', { reason: 'no_business_type', businessType: typeof businessType === 'string' ? businessType : null });
    return skip('no_business_type', true);
  }

  if (likedPlaylistsStore.get().length > 0) {
    writeVersion();
    return skip('already_has_likes');
  }

  const seeds = [...MIGRATION_SEEDS[businessType]];
  likedPlaylistsStore.set(seeds);
  const written = readString(KEY_LIKED_PLAYLISTS) === JSON.stringify(seeds);
  if (!written || !writeVersion()) {
    capture('migration_v2_skipped', { reason: 'storage_error' });
    return skip('storage_error');
  }
  capture('migration_v2_applied', { businessType, seededCount: seeds.length });
  useUIStore.getState().setShowMigrationBanner(true);
  return { applied: true, businessType, banner: true };
}

/** The banner stays hidden for 14 days after it was dismissed. */
export const BANNER_QUIET_MS = 336 * 60 * 60 * 1000;

/**
 * Whether a dismissal recorded under the key is recent enough to keep the
 * banner hidden. A time in the future (a clock set back) does not count.
 */
export function bannerRecentlyDismissed(raw: string | null, now: number): boolean {
  if (raw === null || !/^\d+$/.test(raw.trim())) return false;
  const at = Number(raw.trim());
  return at <= now && now - at < BANNER_QUIET_MS;
}

export function readBannerDismissedAt(): string | null {
  return readString(KEY_MIGRATION_BANNER_DISMISSED_AT);
}

export function dismissMigrationBanner(now = Date.now()): void {
  writeString(KEY_MIGRATION_BANNER_DISMISSED_AT, String(now), LOG); // a failed write is only logged
  useUIStore.getState().setShowMigrationBanner(false);
}
