import { describe, expect, it, vi } from 'vitest';

vi.mock('@/telemetry/capture', () => ({ capture: () => {} }));

import { safeStoredCover, userPlaylistActions, userPlaylistsStore } from '@/library';
import { coverFileError, scaledSize } from './coverImage';
import { editChanges } from './EditPlaylistDialog';

const current = { name: 'Terrasse', description: '', cover: null };

describe('edit dialog changes', () => {
  it.each<[string, { name: string; description: string; cover: string | null }, object]>([
    ['nothing changed', { name: 'Terrasse', description: '', cover: null }, {}],
    ['a new name, trimmed', { name: '  Patio ', description: '', cover: null }, { name: 'Patio' }],
    ['a blank name is not a change', { name: '   ', description: '', cover: null }, {}],
    ['description and cover', { name: 'Terrasse', description: 'Soir', cover: 'data:image/jpeg;base64,AA==' }, { description: 'Soir', cover: 'data:image/jpeg;base64,AA==' }],
  ])('%s', (_l, form, expected) => {
    expect(editChanges(current, form)).toEqual(expected);
  });

  it('reports a save that storage refused, so the dialog can put things back', () => {
    const p = userPlaylistActions.create('Terrasse');
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(userPlaylistActions.updateMeta(p.id, { cover: 'data:image/jpeg;base64,AA==' })).toBe(false);
    setItem.mockRestore();
    expect(userPlaylistActions.updateMeta(p.id, { cover: null })).toBe(true);
    expect(userPlaylistsStore.get()[0].cover).toBeNull();
  });
});

describe('covers', () => {
  it.each<[string, unknown, string | null]>([
    ['an encoded JPEG', 'data:image/jpeg;base64,/9j/4AAQ', 'data:image/jpeg;base64,/9j/4AAQ'],
    ['an encoded PNG', 'data:image/png;base64,iVBORw0K', 'data:image/png;base64,iVBORw0K'],
    ['a same-origin path', '/covers/playlists/movement.jpg', '/covers/playlists/movement.jpg'],
    ['an SVG data URL', 'data:image/svg+xml;base64,PHN2Zz4=', null],
    ['another site', 'https://example.com/a.jpg', null],
    ['a protocol-relative address', '//example.com/a.jpg', null],
    ['a script URL', 'javascript:alert(1)', null],
    ['not text', 42, null],
  ])('%s', (_l, value, shown) => {
    expect(safeStoredCover(value)).toBe(shown);
  });

  it.each<[string, { type: string; size: number }, string | null]>([
    ['an image', { type: 'image/png', size: 1000 }, null],
    ['8 MB exactly', { type: 'image/jpeg', size: 8 * 1024 * 1024 }, null],
    ['9 MB', { type: 'image/jpeg', size: 9 * 1024 * 1024 }, 'Image trop grande (8 MB max).'],
    ['a text file', { type: 'text/plain', size: 10 }, "Ce fichier n'est pas une image."],
  ])('file check: %s', (_l, file, error) => {
    expect(coverFileError(file)).toBe(error);
  });

  it.each([
    [2048, 1024, { width: 512, height: 256 }],
    [300, 900, { width: 171, height: 512 }],
    [200, 100, { width: 200, height: 100 }],
  ])('%i×%i scales to %o', (w, h, size) => {
    expect(scaledSize(w, h, 512)).toEqual(size);
  });
});
