// The player store's start: stored fields laid over the defaults, then normalised.
const KEY = 'tunevara:player';

async function loadWith(stored: string | null, settings?: string) {
  localStorage.clear();
  if (stored !== null) localStorage.setItem(KEY, stored);
  if (settings !== undefined) localStorage.setItem('tunevara:settings', settings);
  vi.resetModules();
  return (await import('./playerStore')).usePlayerStore.getState();
}

const env = (state: Record<string, unknown>, version = 0) => JSON.stringify({ state, version });

describe('player store at start', () => {
  it.each<[string, string | null, Record<string, unknown>]>([
    // A fresh start plays at the settings' default volume (0.8 unless changed).
    ['nothing stored: defaults', null, { currentTrack: null, playlist: [], currentTrackIndex: 0, volume: 0.8, isPlaying: false }],
    ['not JSON: defaults', '{oops', { currentTrack: null, playlist: [], volume: 0.8 }],
    ['another version: defaults', env({ volume: 0.2 }, 3), { volume: 0.8 }],
    [
      'index outside the list falls back to 0 and takes that entry',
      env({ playlist: [{ id: 3 }, { id: 4 }], currentTrackIndex: 9, currentTrack: { id: 4 } }),
      { currentTrackIndex: 0, currentTrack: expect.objectContaining({ id: 3 }) },
    ],
    [
      'a fractional index falls back to 0',
      env({ playlist: [{ id: 3 }, { id: 4 }], currentTrackIndex: 1.5, currentTrack: { id: 4 } }),
      { currentTrackIndex: 0, currentTrack: expect.objectContaining({ id: 3 }) },
    ],
    [
      'never playing at start; position and volume kept',
      env({ playlist: [{ id: 3 }, { id: 4 }], currentTrackIndex: 1, currentTime: 42.5, volume: 0.3, isPlaying: true }),
      { currentTrackIndex: 1, currentTime: 42.5, volume: 0.3, isPlaying: false },
    ],
    ['a volume out of range is clamped', env({ volume: 7 }), { volume: 1 }],
    [
      'an empty list keeps a stored current track',
      env({ playlist: [], currentTrack: { id: 5 } }),
      { currentTrackIndex: 0, currentTrack: expect.objectContaining({ id: 5 }) },
    ],
  ])('%s', async (_label, stored, expected) => {
    const s = await loadWith(stored);
    expect(s).toMatchObject(expected);
  });

  it.each([
    ['a fresh start takes the default volume of the settings', null, '{"defaultVolume":0.35}', 0.35],
    ['a stored volume wins over the default volume', env({ volume: 0.6 }), '{"defaultVolume":0.35}', 0.6],
    ['a default volume out of range is clamped', null, '{"defaultVolume":3}', 1],
  ])('%s', async (_n, stored, settings, volume) => {
    expect((await loadWith(stored, settings)).volume).toBe(volume);
  });

  it('revives tracks from the catalog by id and drops unusable entries', async () => {
    const s = await loadWith(env({ playlist: [{ id: 3 }, 'x', { id: 999 }, { id: 4, title: 'old', file: '/old.mp3' }], currentTrackIndex: 1 }));
    expect(s.playlist.map((t) => t.id)).toEqual([3, 4]);
    expect(s.playlist[1].file).toBe('/audio/zen_spa.mp3'); // the catalog's current record
    expect(s.currentTrack?.id).toBe(4);
  });

  it('playTrack uses the list and a valid index, else the track alone and 0', async () => {
    const { playTrack } = await loadWith(null);
    const { usePlayerStore } = await import('./playerStore');
    const a = { id: 1 } as never;
    const b = { id: 2 } as never;
    playTrack(b, [a, b], 1);
    expect(usePlayerStore.getState()).toMatchObject({ currentTrackIndex: 1, isPlaying: true, currentTrack: b });
    playTrack(a, [], 5);
    expect(usePlayerStore.getState()).toMatchObject({ playlist: [a], currentTrackIndex: 0 });
    expect(JSON.parse(localStorage.getItem(KEY)!).state.wasPlaying).toBe(true);
  });
});
