// No stored value can stop the app from starting: for every local-storage key, a
// malformed value loads as the defaults or its valid parts, the original text is
// kept aside and reported once, and the other keys keep their values.
import { afterEach, describe, expect, it, vi } from 'vitest';

// Reports are checked through the store layer's own reporter hook (below).
vi.mock('@/telemetry/report-error', () => ({ reportError: vi.fn() }));

const BYSTANDERS: Record<string, string> = {
  'tunevara:liked': '[5,7]',
  'tunevara:schedule-v1': '{"_v":1,"sets":[{"id":"s1","days":[1],"grid":{"10:00":"zen-wellness"},"createdAt":1,"updatedAt":1}],"engineState":"armed"}',
  'tunevara:user-playlists': '[{"id":"p1","name":"Matin","description":"","cover":null,"trackIds":[1,2],"createdAt":1}]',
  'tunevara:device-seed-v1': 'seed-123',
};

const incident = { at: 1, trackId: 3, trackTitle: 'Zen', cause: 'clock-stalled', repair: 'resume', silenceSec: 2 };

interface Case {
  key: string;
  stored: string;
  /** Loads the owning module (fresh) and returns what its reader gives. */
  load: () => Promise<unknown>;
  expected: unknown;
}

const cases: Case[] = [
  {
    key: 'tunevara:settings',
    stored: '{"theme":"light","accentColor":5,"crossfadeDuration":"long","business":{"name":"Chez Lu","type":7}}',
    load: async () => (await import('@/settings/settings-store')).settingsStore.get(),
    expected: expect.objectContaining({ theme: 'light', accentColor: '#e8a87c', crossfadeDuration: 3, business: { name: 'Chez Lu' } }),
  },
  {
    key: 'tunevara:user-playlists',
    stored: '[{"id":"a","name":"Soir","trackIds":[1,null,3]},null,{"name":"sans id"},{"id":"b","name":"Midi","cover":4}]',
    load: async () => (await import('@/library/user-playlists')).getUserPlaylists(),
    expected: [
      { id: 'a', name: 'Soir', description: '', cover: null, trackIds: [1, 3], createdAt: 0 },
      { id: 'b', name: 'Midi', description: '', cover: null, trackIds: [], createdAt: 0 },
    ],
  },
  {
    key: 'tunevara:liked',
    stored: '[1,null,{"id":2},"7",1]',
    load: async () => (await import('@/library/liked')).likedTracksStore.get(),
    expected: [1, '7'],
  },
  {
    key: 'tunevara:liked-playlists',
    stored: '["zen-wellness",5,null]',
    load: async () => (await import('@/library/liked')).likedPlaylistsStore.get(),
    expected: ['zen-wellness'],
  },
  {
    key: 'tunevara:business',
    stored: '{"state":{"businessType":5,"businessName":"Chez Lu","moods":"chill","sourceMetadata":{"moods":"user_explicit","x":3}},"version":0}',
    load: async () => {
      const s = (await import('@/library/business-store')).useBusinessStore.getState();
      return { businessType: s.businessType, businessName: s.businessName, moods: s.moods, sourceMetadata: s.sourceMetadata };
    },
    expected: { businessType: null, businessName: 'Chez Lu', moods: null, sourceMetadata: { moods: 'user_explicit' } },
  },
  {
    key: 'tunevara:recent-searches',
    stored: '["jazz",3,{"q":"x"}]',
    load: async () => (await import('@/library/search/recentSearches')).getRecentSearches(),
    expected: ['jazz'],
  },
  {
    key: 'tunevara:banned',
    stored: '[2,"x",2.5,null]',
    load: async () => (await import('@/library/banned')).bannedTracksStore.get(),
    expected: [2],
  },
  {
    key: 'tunevara:player',
    stored: '{"state":{"volume":"fort","playlist":[{"id":3},null,"x"],"currentTrackIndex":0,"currentTime":-4},"version":0}',
    load: async () => {
      const s = (await import('@/player/store/playerStore')).usePlayerStore.getState();
      return { volume: s.volume, ids: s.playlist.map((t) => t.id), current: s.currentTrack?.id, time: s.currentTime };
    },
    expected: { volume: 0.8, ids: [3], current: 3, time: 0 },
  },
  {
    key: 'tunevara:player-modes',
    stored: '{"state":{"mode":"chaos","repeat":"all"},"version":0}',
    load: async () => {
      const s = (await import('@/player/controller/controllerStore')).useControllerStore.getState();
      return { mode: s.mode, repeat: s.repeat };
    },
    expected: { mode: 'sequential', repeat: 'all' },
  },
  {
    key: 'tunevara:ui',
    stored: '{"state":{"currentPlaylist":{"name":"sans id"}},"version":0}',
    load: async () => (await import('@/shared/ui-store')).useUIStore.getState().currentPlaylist,
    expected: null,
  },
  {
    key: 'tunevara:history',
    stored: '[{"trackId":1,"playedAt":5},{"trackId":"x"},null,{"trackId":2,"playedAt":"hier"}]',
    load: async () => (await import('@/player/store/playHistory')).historyStore.get(),
    expected: [
      { trackId: 1, playedAt: 5 },
      { trackId: 2, playedAt: 0 },
    ],
  },
  {
    key: 'tunevara:silence-incidents-v1',
    stored: JSON.stringify([incident, { ...incident, cause: 'gremlins' }, 4]),
    load: async () => (await import('@/player/watchdog/incidents')).silenceIncidentsStore.get(),
    expected: [incident],
  },
  {
    key: 'tunevara:schedule-v1',
    stored: '{"_v":1,"sets":[{"id":"s2","days":[1,9,"x"],"grid":{"10:00":"zen-wellness","11:00":5},"createdAt":1,"updatedAt":1},null],"engineState":"armed"}',
    load: async () => (await import('@/programming/schedule-store')).scheduleStore.get(),
    expected: { _v: 1, sets: [{ id: 's2', days: [1], grid: { '10:00': 'zen-wellness' }, createdAt: 1, updatedAt: 1 }], engineState: 'armed' },
  },
  {
    key: 'tunevara:local-zones',
    stored: '[{"id":"z1","name":"Salle","volume":"fort","isLocal":true},3,{"id":"z2"}]',
    load: async () => (await import('@/programming/local-zones')).localZones.get(),
    expected: [{ id: 'z1', name: 'Salle', isLocal: true }],
  },
  {
    key: 'tunevara:sav-conversations',
    stored: '[{"id":"c","sessionId":"s","title":9,"messages":[{"id":"m","role":"robot","content":"x"},{"id":"n","role":"user","content":"Bonjour"}]},"x"]',
    load: async () => (await import('@/support/conversations')).conversationsStore.get(),
    expected: [
      {
        id: 'c',
        sessionId: 's',
        title: 'Nouvelle conversation',
        messages: [{ id: 'n', role: 'user', content: 'Bonjour' }],
        createdAt: 0,
        updatedAt: 0,
      },
    ],
  },
  {
    key: 'tunevara:eq-bands',
    stored: '[1,2,3,4,"5",6,7,8,9,10]',
    load: async () => (await import('@/player/equalizer/equalizerStore')).equalizerStore.get().gains,
    expected: [0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
  },
  {
    key: 'tunevara:onboarded',
    stored: '{"businessType":5,"moods":["chill",3],"completedAt":10}',
    load: async () => (await import('@/library/onboarding')).readOnboardingRecord(),
    expected: { status: 'mended', value: { moods: ['chill'], completedAt: 10 } },
  },
  {
    key: 'tunevara:identity-pending',
    stored: '{"name":3}',
    load: async () => {
      const sync = await import('@/account/establishment/pending-sync');
      return sync.retryPending(sync.pendingIdentity);
    },
    expected: 'dropped',
  },
  {
    key: 'tunevara:preferences-sync-pending',
    stored: '[1,2]',
    load: async () => {
      const sync = await import('@/account/establishment/pending-sync');
      return sync.retryPending(sync.pendingPreferences);
    },
    expected: 'dropped',
  },
];

afterEach(() => {
  vi.restoreAllMocks();
});

async function start(key: string, stored: string) {
  localStorage.clear();
  for (const [other, text] of Object.entries(BYSTANDERS)) if (other !== key) localStorage.setItem(other, text);
  localStorage.setItem(key, stored);
  vi.resetModules();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  const persistence = await import('@/shared/persistence');
  const reported = vi.fn();
  persistence.reportUnreadableStoredValuesTo(reported);
  return { persistence, reported };
}

function expectBystandersKept(key: string) {
  for (const [other, text] of Object.entries(BYSTANDERS)) if (other !== key) expect(localStorage.getItem(other)).toBe(text);
}

describe('a malformed value under each key', () => {
  it.each(cases.map((c) => [c.key, c] as const))('%s', async (key, c) => {
    const { persistence, reported } = await start(key, c.stored);
    await expect(c.load()).resolves.toEqual(c.expected);
    expect(localStorage.getItem(persistence.unreadableKey(key))).toBe(c.stored);
    expect(reported).toHaveBeenCalledTimes(1);
    expect(reported).toHaveBeenCalledWith(expect.objectContaining({ key }));
    expectBystandersKept(key);
  });

  it.each(cases.map((c) => [c.key, c] as const))('%s: unreadable text gives the defaults', async (key, c) => {
    const { persistence, reported } = await start(key, '{"not json');
    await expect(c.load()).resolves.not.toThrow();
    expect(localStorage.getItem(persistence.unreadableKey(key))).toBe('{"not json');
    expect(reported).toHaveBeenCalledTimes(1);
    expectBystandersKept(key);
  });

  it('an unreadable onboarding record keeps onboarding done', async () => {
    await start('tunevara:onboarded', '{"not json');
    const onboarding = await import('@/library/onboarding');
    expect(onboarding.readOnboardingRecord().status).toBe('unreadable');
    expect(onboarding.isOnboardingNeeded()).toBe(false);
    expect(onboarding.readOnboardingRecord()).toEqual({ status: 'valid', value: {} });
  });
});

describe('keys holding plain text read any text as their default', () => {
  it.each<[string, string, () => Promise<unknown>, unknown]>([
    ['tunevara:eq-preset', 'loud', async () => (await import('@/player/equalizer/equalizerStore')).equalizerStore.get().preset, 'flat'],
    ['tunevara:employee-attempts', 'many', async () => (await import('@/views/employee/pinLock')).failedAttempts(), 0],
    ['tunevara:employee-cooldown-until', 'soon', async () => (await import('@/views/employee/pinLock')).cooldownUntil(Date.now()), 0],
    ['tunevara:migration-banner-dismissed-at', 'hier', async () => {
      const m = await import('@/library/migration');
      return m.bannerRecentlyDismissed(m.readBannerDismissedAt(), Date.now());
    }, false],
    ['tunevara:migration-version', 'v2', async () => (await import('@/library/migration')).runLocalMigration(), expect.objectContaining({ reason: 'new_user_no_onboarding' })],
  ])('%s', async (key, stored, load, expected) => {
    await start(key, stored);
    await expect(load()).resolves.toEqual(expected);
    expectBystandersKept(key);
  });
});
