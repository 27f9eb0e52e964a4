import { describe, expect, it } from 'vitest';
import { catalogPlaylists, catalogTracks } from '@/catalog';
import { formatDuration, playlistSummary, playlistTracks, resolveShownPlaylist } from './playlistTracks';

describe('playlist screen, first piece', () => {
  it('plays the dynamic tracks when there are some, else the track ids in playlist order', () => {
    const base = { id: 'x', name: 'X', trackIds: [5, 99, 1] };
    expect(playlistTracks(base, catalogTracks).map((t) => t.id)).toEqual([5, 1]);
    expect(playlistTracks({ ...base, dynamicTracks: [] }, catalogTracks).map((t) => t.id)).toEqual([5, 1]);
    expect(playlistTracks({ ...base, dynamicTracks: [{ id: 3 }, { id: 2 }] }, catalogTracks).map((t) => t.id)).toEqual([3, 2]);
    expect(playlistTracks({ id: 'y', name: 'Y' }, catalogTracks)).toEqual([]);
    expect(playlistTracks(null, catalogTracks)).toEqual([]);
  });

  it.each([
    [[{ duration: 90 }, { duration: 90 }, { duration: 210 }], '3 morceaux · 6 min'],
    [[{ duration: 59 }], '1 morceaux · 0 min'],
    [[], '0 morceaux · 0 min'],
    [[{}, { duration: 120 }], '2 morceaux · 2 min'],
  ])('summary %#', (tracks, text) => {
    expect(playlistSummary(tracks)).toBe(text);
  });

  it.each([
    [90, '1:30'],
    [210, '3:30'],
    [5, '0:05'],
    [undefined, '—'],
    [Number.NaN, '—'],
  ])('duration %s → %s', (seconds, text) => {
    expect(formatDuration(seconds)).toBe(text);
  });

  it('shows the opened playlist, or the one the address names', () => {
    const opened = { id: 'movement', name: 'Movement', trackIds: [8], dynamicTracks: [{ id: 9 }] };
    const user = [{ id: 'u1', name: 'Ma playlist', trackIds: [1] }];
    expect(resolveShownPlaylist('movement', opened, catalogPlaylists, user)).toBe(opened);
    expect(resolveShownPlaylist('zen-wellness', opened, catalogPlaylists, user)?.name).toBe('Zen Wellness');
    expect(resolveShownPlaylist('u1', null, catalogPlaylists, user)?.name).toBe('Ma playlist');
    expect(resolveShownPlaylist('nope', opened, catalogPlaylists, user)).toBeNull();
  });

  it('follows the library: a user playlist is its current record, a deleted one is gone', () => {
    const openedCopy = { id: 'u1', name: 'Ancien nom', trackIds: [1] };
    const now = [{ id: 'u1', name: 'Nouveau nom', trackIds: [1, 2] }];
    expect(resolveShownPlaylist('u1', openedCopy, catalogPlaylists, now)).toBe(now[0]);
    expect(resolveShownPlaylist('u1', openedCopy, catalogPlaylists, [])).toBeNull();
  });
});
