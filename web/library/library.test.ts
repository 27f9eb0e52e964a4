import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const captured: [string, Record<string, unknown>][] = [];
vi.mock('@/telemetry/capture', () => ({
  capture: (event: string, props: Record<string, unknown> = {}) => captured.push([event, props]),
}));
const mutateLike = vi.fn((_input: unknown) => Promise.resolve(null));
vi.mock('@/service', () => ({ trpc: { likes: { toggle: { mutate: (input: unknown) => mutateLike(input) } } } }));

import { renderHook } from '@testing-library/react';
import {
  BUSINESS_PLAYLISTS,
  likedPlaylistsStore,
  likedTracksStore,
  likeSyncRequest,
  mergePlaylists,
  ONBOARDING_KEYS,
  onUserPlaylistDeleted,
  isOnboardingNeeded,
  isTourNeeded,
  markTourDone,
  suggestPlaylistsForBusiness,
  toggleLikedPlaylist,
  toggleLikedTrack,
  useBusinessStore,
  useLikeSync,
  userPlaylistActions as ops,
  userPlaylistsStore,
} from '@/library';
import { catalogPlaylists, gradientForName } from '@/catalog';

function reset() {
  localStorage.clear();
  userPlaylistsStore.reload();
  likedTracksStore.reload();
  likedPlaylistsStore.reload();
  captured.length = 0;
}

beforeEach(reset);
afterEach(() => vi.restoreAllMocks());

const names = () => userPlaylistsStore.get().map((p) => p.name);

describe('user playlists', () => {
  it('creates first, without duplicate tracks, and records the event', () => {
    ops.create('Ancienne');
    const p = ops.create('Soirée', [3, 3, 1]);
    expect(p).toMatchObject({ name: 'Soirée', description: '', cover: null, trackIds: [3, 1] });
    expect(names()).toEqual(['Soirée', 'Ancienne']);
    expect(JSON.parse(localStorage.getItem('tunevara:user-playlists')!)[0].id).toBe(p.id);
    expect(captured.at(-1)).toEqual(['playlist_created', { playlistId: p.id, name: 'Soirée', trackCount: 2 }]);
  });

  it.each([
    ['add a present track: unchanged', [1, 2], (id: string) => ops.addTrack(id, 2), [1, 2]],
    ['add a new track: appended', [1, 2], (id: string) => ops.addTrack(id, 5), [1, 2, 5]],
    ['remove a duplicated track: every occurrence', [1, 2], (id: string) => (ops.reorder(id, [2, 1, 2]), ops.removeTrack(id, 2)), [1]],
    ['reorder keeps the array as given', [1, 2, 3], (id: string) => ops.reorder(id, [3, 3, 1]), [3, 3, 1]],
  ])('%s', (_n, initial, act, expected) => {
    const p = ops.create('P', initial);
    act(p.id);
    expect(userPlaylistsStore.get()[0].trackIds).toEqual(expected);
  });

  it('reorders playlists: named ones first, unknown ids skipped, the rest in order', () => {
    const c = ops.create('C');
    const b = ops.create('B');
    const a = ops.create('A');
    ops.reorderPlaylists([b.id, 'nope', a.id]);
    expect(names()).toEqual(['B', 'A', 'C']);
    expect(c.id).toBeTruthy();
  });

  it('updateMeta copies only name, description and cover that the patch holds', () => {
    const p = ops.create('Nom');
    ops.updateMeta(p.id, { description: 'desc' });
    ops.updateMeta(p.id, { cover: 'data:image/jpeg;base64,AAAA', trackIds: [9] } as never);
    ops.updateMeta(p.id, { description: '' });
    expect(userPlaylistsStore.get()[0]).toMatchObject({ name: 'Nom', description: '', cover: 'data:image/jpeg;base64,AAAA', trackIds: [] });
  });

  it('an unknown id changes nothing but still writes and notifies', () => {
    ops.create('Seule');
    const before = userPlaylistsStore.get();
    const heard = vi.fn();
    const off = userPlaylistsStore.subscribe(heard);
    localStorage.setItem('tunevara:user-playlists', 'garbage');
    ops.rename('missing', 'x');
    off();
    expect(heard).toHaveBeenCalledTimes(1);
    expect(JSON.parse(localStorage.getItem('tunevara:user-playlists')!)).toEqual(before);
  });

  it('deleting a playlist tells the subscribers of deletions, once, with its id', () => {
    const p = ops.create('Matin');
    const heard = vi.fn();
    const off = onUserPlaylistDeleted(heard);
    ops.delete(p.id);
    off();
    ops.delete('after-unsubscribe');
    expect(heard.mock.calls).toEqual([[p.id]]);
    expect(userPlaylistsStore.get()).toEqual([]);
  });

  it('a failed write is logged with its prefix; memory and subscribers still follow', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const heard = vi.fn();
    const off = userPlaylistsStore.subscribe(heard);
    ops.create('Pleine');
    off();
    expect(names()).toEqual(['Pleine']);
    expect(heard).toHaveBeenCalled();
    expect(warn.mock.calls[0][0]).toBe('[useUserPlaylists] persist failed:');
  });

  it.each([
    ['not JSON', '{oops', []],
    ['not an array', '{"a":1}', []],
    ['an array', '[{"id":"x","name":"X","trackIds":[]}]', ['X']],
  ])('loads a stored value that is %s', (_n, stored, expected) => {
    localStorage.setItem('tunevara:user-playlists', stored);
    userPlaylistsStore.reload();
    expect(names()).toEqual(expected);
  });

  it('follows another window and direct writers announcing the change', () => {
    localStorage.setItem('tunevara:user-playlists', '[{"id":"w2","name":"De l\'autre fenêtre","trackIds":[]}]');
    window.dispatchEvent(new StorageEvent('storage', { key: 'tunevara:user-playlists' }));
    expect(names()).toEqual(["De l'autre fenêtre"]);
    localStorage.setItem('tunevara:user-playlists', '[{"id":"w3","name":"Direct","trackIds":[]}]');
    window.dispatchEvent(new Event('tunevara:user-playlists-changed'));
    expect(names()).toEqual(['Direct']);
  });
});

describe('likes', () => {
  it('like then unlike: analytics, stored set, and the sync event in that order', () => {
    const order: string[] = [];
    const onSync = (e: Event) => order.push(`sync:${JSON.stringify((e as CustomEvent).detail)}`);
    window.addEventListener('tunevara:like-sync', onSync);
    toggleLikedTrack(12);
    expect(localStorage.getItem('tunevara:liked')).toBe('[12]');
    toggleLikedTrack(12);
    window.removeEventListener('tunevara:like-sync', onSync);
    expect(captured).toEqual([
      ['track_liked', { trackId: 12, action: 'like' }],
      ['track_liked', { trackId: 12, action: 'unlike' }],
    ]);
    expect(order).toEqual(['sync:{"trackId":12,"action":"add"}', 'sync:{"trackId":12,"action":"remove"}']);
    expect(likedTracksStore.get()).toEqual([]);
  });

  it('membership is strict: "12" and 12 are different members', () => {
    localStorage.setItem('tunevara:liked', '["12"]');
    likedTracksStore.reload();
    toggleLikedTrack(12);
    expect(likedTracksStore.get()).toEqual(['12', 12]);
  });

  it('a bad value from another window leaves the set as it was', () => {
    toggleLikedTrack(3);
    localStorage.setItem('tunevara:liked', '[3,');
    window.dispatchEvent(new StorageEvent('storage', { key: 'tunevara:liked' }));
    expect(likedTracksStore.get()).toEqual([3]);
    localStorage.setItem('tunevara:liked', '[4]');
    window.dispatchEvent(new StorageEvent('storage', { key: 'tunevara:liked' }));
    expect(likedTracksStore.get()).toEqual([4]);
  });

  it('liked playlists record the source, "unknown" by default', () => {
    toggleLikedPlaylist('movement', 'sidebar-suggestion');
    toggleLikedPlaylist('movement');
    expect(captured).toEqual([
      ['playlist_liked', { playlistId: 'movement', source: 'sidebar-suggestion' }],
      ['playlist_unliked', { playlistId: 'movement', source: 'unknown' }],
    ]);
  });
});

describe('like sync', () => {
  it.each([
    [{ trackId: 12, action: 'add' }, { trackId: 12, action: 'add' }],
    [{ trackId: '12', action: 'remove' }, { trackId: 12, action: 'remove' }],
    [{ trackId: 'douze', action: 'add' }, null],
    [{ trackId: 12 }, null],
    [{ action: 'add' }, null],
    [null, null],
  ])('%j → %j', (detail, expected) => {
    expect(likeSyncRequest(detail)).toEqual(expected);
  });

  it('sends likes.toggle once per event and ignores failures', async () => {
    mutateLike.mockClear();
    mutateLike.mockRejectedValueOnce(new Error('offline'));
    const { unmount } = renderHook(() => useLikeSync());
    toggleLikedTrack(5);
    window.dispatchEvent(new CustomEvent('tunevara:like-sync', { detail: { trackId: 'x', action: 'add' } }));
    await Promise.resolve();
    expect(mutateLike.mock.calls).toEqual([[{ trackId: 5, action: 'add' }]]);
    expect(likedTracksStore.get()).toEqual([5]); // still liked locally
    unmount();
    toggleLikedTrack(5);
    expect(mutateLike).toHaveBeenCalledTimes(1);
  });
});

describe('business suggestions', () => {
  const ids = (list: { id: string }[]) => list.map((p) => p.id);
  it.each([
    ['no type', null, [], [], []],
    ['office has none', 'office', [], [], []],
    ['gym with movement liked', 'gym', ['movement'], [], ['cocktail-time']],
    ['restaurant cut to three', 'restaurant', [], [], ['soir-elegance', 'morning-coffee', 'cocktail-time']],
    ['hotel minus a liked one', 'hotel', ['morning-coffee'], [], ['soir-elegance', 'modern-days', 'zen-wellness']],
    ['unknown type', 'garage', [], [], []],
  ])('%s', (_n, type, liked, user, expected) => {
    expect(ids(suggestPlaylistsForBusiness(type, liked, user))).toEqual(expected);
  });

  it('every recommended id exists in the catalog', () => {
    const known = new Set(catalogPlaylists.map((p) => String(p.id)));
    for (const list of Object.values(BUSINESS_PLAYLISTS)) for (const id of list) expect(known.has(id)).toBe(true);
  });
});

describe('merged playlists', () => {
  it('catalog first, then user; liked catalog entries carry "liked" in the map', () => {
    const user = [{ id: 'u1', name: 'Mienne', description: '', cover: null, trackIds: 'bad' as never, createdAt: 5 }];
    const merged = mergePlaylists(catalogPlaylists, user, new Set(['movement']));
    expect(merged.all).toHaveLength(catalogPlaylists.length + 1);
    expect(merged.all.at(-1)).toMatchObject({ id: 'u1', origin: 'user', color: gradientForName('u1'), trackIds: [], createdAt: 5 });
    expect(merged.byId.get('movement')?.origin).toBe('liked');
    expect(merged.catalog.find((p) => p.id === 'movement')?.origin).toBe('catalog');
    expect(merged.liked.map((p) => p.id)).toEqual(['movement']);
  });
});

describe('business profile', () => {
  it('setBusinessProfile with only a type keeps the rest and stamps completedAt', () => {
    const s = useBusinessStore.getState();
    s.reset();
    s.setOnboardingData({ businessName: 'Le Comptoir', address: '1 rue', moods: ['chill'] });
    s.setBusinessProfile({ type: 'bar' });
    const after = useBusinessStore.getState();
    expect(after).toMatchObject({ businessType: 'bar', businessName: 'Le Comptoir', address: '1 rue', moods: ['chill'] });
    expect(after.completedAt).toEqual(expect.any(Number));
    const stored = JSON.parse(localStorage.getItem('tunevara:business')!);
    expect(stored.version).toBe(0);
    expect(stored.state).toMatchObject({ businessType: 'bar', businessName: 'Le Comptoir' });
    expect(Object.keys(stored.state)).not.toContain('setBusinessType');
  });
});

describe('guidance flags', () => {
  it('onboarding and tours are needed until their keys exist', () => {
    expect(isOnboardingNeeded()).toBe(true);
    localStorage.setItem(ONBOARDING_KEYS.ONBOARDED, '{"businessType":"bar","moods":[],"completedAt":1}');
    expect(isOnboardingNeeded()).toBe(false);
    expect(isTourNeeded(ONBOARDING_KEYS.PLAYER_TOUR_DONE)).toBe(true);
    markTourDone(ONBOARDING_KEYS.PLAYER_TOUR_DONE);
    expect(localStorage.getItem('tunevara:player-tour-completed-v1')).toMatch(/^\d{13}$/);
    expect(isTourNeeded(ONBOARDING_KEYS.PLAYER_TOUR_DONE)).toBe(false);
  });
});
