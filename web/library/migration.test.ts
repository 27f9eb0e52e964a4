import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const captured: [string, Record<string, unknown>][] = [];
vi.mock('@/telemetry', () => ({
  capture: (event: string, props: Record<string, unknown> = {}) => captured.push([event, props]),
}));

import { useUIStore } from '@/shared/ui-store';
import { likedPlaylistsStore, toggleLikedPlaylist } from './liked';
import { BANNER_QUIET_MS, bannerRecentlyDismissed, dismissMigrationBanner, runLocalMigration } from './migration';

const onboarded = (businessType: unknown) => JSON.stringify({ businessType, moods: [], completedAt: 1 });

beforeEach(() => {
  captured.length = 0;
  likedPlaylistsStore.reload();
  useUIStore.getState().setShowMigrationBanner(false);
});

afterEach(() => vi.restoreAllMocks());

describe('local data migration', () => {
  it.each([
    {
      name: 'a spa without likes gets its three playlists',
      seed: { 'tunevara:onboarded': onboarded('spa') },
      reason: undefined,
      liked: ['zen-wellness', 'morning-coffee', 'soir-elegance'],
      version: '2',
      banner: true,
      event: ['migration_v2_applied', { businessType: 'spa', seededCount: 3 }],
    },
    {
      name: 'a liked playlist stays untouched',
      seed: { 'tunevara:onboarded': onboarded('bar'), 'tunevara:liked-playlists': '["movement"]' },
      reason: 'already_has_likes',
      liked: ['movement'],
      version: '2',
      banner: false,
      event: undefined,
    },
    {
      name: 'unreadable likes count as none',
      seed: { 'tunevara:onboarded': onboarded('office'), 'tunevara:liked-playlists': '{oops' },
      reason: undefined,
      liked: ['modern-days', 'morning-coffee', 'zen-wellness'],
      version: '2',
      banner: true,
      event: ['migration_v2_applied', { businessType: 'office', seededCount: 3 }],
    },
    {
      name: 'no onboarding record',
      seed: {},
      reason: 'new_user_no_onboarding',
      liked: [],
      version: '2',
      banner: false,
      event: undefined,
    },
    {
      name: 'a corrupted onboarding record',
      seed: { 'tunevara:onboarded': '{not json' },
      reason: 'corrupted_onboarded',
      liked: [],
      version: '2',
      banner: false,
      event: ['migration_v2_skipped', { reason: 'corrupted_onboarded' }],
    },
    {
      name: 'an unknown business type',
      seed: { 'tunevara:onboarded': onboarded('garage') },
      reason: 'no_business_type',
      liked: [],
      version: '2',
      banner: true,
      event: ['migration_v2_skipped', { reason: 'no_business_type', businessType: 'garage' }],
    },
    {
      name: 'already migrated',
      seed: { 'tunevara:onboarded': onboarded('spa'), 'tunevara:migration-version': '2' },
      reason: 'already_migrated',
      liked: [],
      version: '2',
      banner: false,
      event: undefined,
    },
    {
      name: 'an unreadable version counts as 0',
      seed: { 'tunevara:onboarded': onboarded('gym'), 'tunevara:migration-version': 'abc' },
      reason: undefined,
      liked: ['movement', 'cocktail-time', 'modern-days'],
      version: '2',
      banner: true,
      event: ['migration_v2_applied', { businessType: 'gym', seededCount: 3 }],
    },
  ])('$name', ({ seed, reason, liked, version, banner, event }) => {
    for (const [k, v] of Object.entries(seed)) localStorage.setItem(k, v);
    likedPlaylistsStore.reload();
    const outcome = runLocalMigration();
    expect(outcome.applied ? undefined : outcome.reason).toBe(reason);
    expect(likedPlaylistsStore.get()).toEqual(liked);
    expect(localStorage.getItem('tunevara:migration-version')).toBe(version);
    expect(useUIStore.getState().showMigrationBanner).toBe(banner);
    expect(captured[0]).toEqual(event);
  });

  it('the next like builds on the seeded playlists', () => {
    localStorage.setItem('tunevara:onboarded', onboarded('restaurant'));
    runLocalMigration();
    toggleLikedPlaylist('movement');
    expect(JSON.parse(localStorage.getItem('tunevara:liked-playlists')!)).toEqual(['soir-elegance', 'morning-coffee', 'cocktail-time', 'movement']);
  });

  it('a storage error keeps the version, so the next start tries again', () => {
    localStorage.setItem('tunevara:onboarded', onboarded('hotel'));
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const setItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      if (key === 'tunevara:liked-playlists') throw new DOMException('full', 'QuotaExceededError');
      setItem.call(this, key, value);
    });
    expect(runLocalMigration()).toMatchObject({ applied: false, reason: 'storage_error' });
    expect(localStorage.getItem('tunevara:migration-version')).toBeNull();
    expect(captured).toEqual([['migration_v2_skipped', { reason: 'storage_error' }]]);
  });

  it('does nothing when disabled', () => {
    localStorage.setItem('tunevara:onboarded', onboarded('spa'));
    expect(runLocalMigration(false)).toMatchObject({ reason: 'flag_disabled' });
    expect(localStorage.getItem('tunevara:migration-version')).toBeNull();
  });
});

describe('migration banner timing', () => {
  const now = 1_800_000_000_000;
  const hours = (h: number) => String(now - h * 3600_000);
  it.each([
    { name: 'never dismissed', raw: null, hidden: false },
    { name: 'dismissed 335 h ago', raw: hours(335), hidden: true },
    { name: 'dismissed 337 h ago', raw: hours(337), hidden: false },
    { name: 'dismissed exactly 336 h ago', raw: String(now - BANNER_QUIET_MS), hidden: false },
    { name: 'dismissed in the future', raw: hours(-5), hidden: false },
    { name: 'unreadable', raw: 'yesterday', hidden: false },
  ])('$name → hidden $hidden', ({ raw, hidden }) => {
    expect(bannerRecentlyDismissed(raw, now)).toBe(hidden);
  });

  it('dismissing records the time and hides it', () => {
    useUIStore.getState().setShowMigrationBanner(true);
    dismissMigrationBanner(now);
    expect(localStorage.getItem('tunevara:migration-banner-dismissed-at')).toBe(String(now));
    expect(useUIStore.getState().showMigrationBanner).toBe(false);
  });
});
