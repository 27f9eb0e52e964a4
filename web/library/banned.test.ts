import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('@/telemetry/capture', () => ({ capture: () => {} }));

import { KEY_BANNED } from '@/shared/storage-keys';
import { banTrack, bannedTracksStore, getBannedTrackIds, unbanTrack, withoutBanned } from '@/library';

beforeEach(() => {
  localStorage.clear();
  bannedTracksStore.reload();
});

describe('banned tracks store', () => {
  it.each<[string, string | null, number[]]>([
    ['absent', null, []],
    ['unreadable', '{oops', []],
    ['not an array', '{"a":1}', []],
    ['ids kept once, non-integers dropped', '[3,"4",3,2.5,7]', [3, 7]],
  ])('reads %s stored text', (_l, text, expected) => {
    if (text !== null) localStorage.setItem(KEY_BANNED, text);
    bannedTracksStore.reload();
    expect([...getBannedTrackIds()]).toEqual(expected);
  });

  it('writes the array back at once on ban and on lift', () => {
    banTrack(4);
    banTrack(4);
    banTrack(9);
    expect(localStorage.getItem(KEY_BANNED)).toBe('[4,9]');
    unbanTrack(4);
    expect(localStorage.getItem(KEY_BANNED)).toBe('[9]');
  });

  it('follows another window', () => {
    localStorage.setItem(KEY_BANNED, '[5]');
    window.dispatchEvent(new StorageEvent('storage', { key: KEY_BANNED }));
    expect([...getBannedTrackIds()]).toEqual([5]);
  });

  it('filters a list, keeping its order', () => {
    const list = [{ id: 3 }, { id: 1 }, { id: 2 }];
    expect(withoutBanned(list, new Set([1]))).toEqual([{ id: 3 }, { id: 2 }]);
  });
});
