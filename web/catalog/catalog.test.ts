import { catalogPlaylists, catalogTracks, genreList } from './index';
import { nodeFs, publicPath } from './node-access';

const { existsSync, readFileSync, readdirSync, statSync } = await nodeFs();

describe('built-in catalog', () => {
  it('holds 11 tracks in id order, 36 playlists and 22 genres, with unique ids', () => {
    expect(catalogTracks.map((t) => t.id)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]);
    expect(catalogPlaylists).toHaveLength(36);
    expect(new Set(catalogPlaylists.map((p) => p.id)).size).toBe(36);
    expect(genreList).toHaveLength(22);
    expect(new Set(genreList.map((g) => g.id)).size).toBe(22);
    expect(genreList[0]).toEqual({ id: 'all', name: 'Tout', icon: '🎵' });
  });

  it('resolves every playlist track id to a track', () => {
    const ids = new Set(catalogTracks.map((t) => t.id));
    const dangling = catalogPlaylists.flatMap((p) => p.trackIds.filter((id) => !ids.has(id)).map((id) => `${p.id}:${id}`));
    expect(dangling).toEqual([]);
    for (const p of catalogPlaylists) expect(p.trackIds.length).toBeGreaterThan(0);
  });

  it('gives every track a genre of genreList other than all, and playlists only known genres', () => {
    const genreIds = new Set(genreList.map((g) => g.id));
    for (const t of catalogTracks) {
      expect(t.genre).not.toBe('all');
      expect(genreIds.has(t.genre)).toBe(true);
    }
    for (const p of catalogPlaylists) for (const g of p.genres) expect(genreIds.has(g), `${p.id}: ${g}`).toBe(true);
  });

  it('lists the six ambiance playlists first, then the thirty approved business playlists', () => {
    const ambiance = catalogPlaylists.slice(0, 6);
    const business = catalogPlaylists.slice(6);
    expect(ambiance.map((p) => p.id)).toEqual([
      'morning-coffee',
      'soir-elegance',
      'zen-wellness',
      'modern-days',
      'cocktail-time',
      'movement',
    ]);
    for (const p of ambiance) expect('_curationStatus' in p).toBe(false);
    for (const p of business) expect(p._curationStatus).toBe('approved');
    for (const p of catalogPlaylists) {
      expect(p.isDefault).toBe(true);
      expect(p.color).toMatch(/^#[0-9A-F]{6}$/);
      expect(p.bpmRange[0]).toBeLessThan(p.bpmRange[1]);
      expect([...p.icon].length).toBeGreaterThan(0);
    }
  });

  it('keeps the house artist on every track but the outside band of track 11', () => {
    for (const t of catalogTracks.slice(0, 10)) expect(t.artist).toBe('Tunevara AI');
    expect(catalogTracks[10].artist).not.toBe('Tunevara AI');
    expect(catalogTracks[10].artist.trim()).not.toBe('');
  });

  it('writes keys as Camelot codes and letter names', () => {
    for (const t of catalogTracks) {
      expect(t.camelot).toMatch(/^(?:[1-9]|1[0-2])[AB]$/);
      expect(t.key).toMatch(/^[A-G]b?m?$/);
    }
  });

  it('is read-only and shared by reference', () => {
    expect(Object.isFrozen(catalogTracks)).toBe(true);
    expect(Object.isFrozen(catalogTracks[0])).toBe(true);
    expect(Object.isFrozen(catalogPlaylists[0].trackIds)).toBe(true);
    expect(Object.isFrozen(genreList[3])).toBe(true);
    expect(() => {
      (catalogPlaylists[0].trackIds as number[]).push(99);
    }).toThrow(TypeError);
  });

  it('points every audio file and cover to a file shipped under public/', () => {
    for (const t of catalogTracks) {
      expect(t.file).toMatch(/^\/audio\/[a-z_]+\.mp3$/);
      expect(existsSync(publicPath(t.file)), t.file).toBe(true);
    }
    const covers = [...catalogTracks.map((t) => t.cover), ...catalogPlaylists.map((p) => p.cover)];
    expect(new Set(covers).size).toBe(47);
    for (const cover of covers) {
      expect(cover).toMatch(/^\/covers\/(?:tracks|playlists)\/[a-z0-9-]+\.jpg$/);
      const bytes = readFileSync(publicPath(cover));
      expect([bytes[0], bytes[1], bytes[2]], cover).toEqual([0xff, 0xd8, 0xff]);
    }
  });

  it('keeps the cover folder small', () => {
    const total = (dir: string): number =>
      readdirSync(dir, { withFileTypes: true }).reduce(
        (sum, e) => sum + (e.isDirectory() ? total(`${dir}/${e.name}`) : statSync(`${dir}/${e.name}`).size),
        0,
      );
    expect(total(publicPath('/covers'))).toBeLessThan(3 * 1024 * 1024);
    expect(existsSync(publicPath('/covers/sources'))).toBe(true);
  });
});
