import { afterEach, describe, expect, it, vi } from 'vitest';

const toasts: string[] = [];
vi.mock('@/shared/ui/toast', () => ({
  toast: { success: (t: string) => toasts.push(`ok:${t}`), error: (t: string) => toasts.push(`error:${t}`) },
}));
const events: string[] = [];
vi.mock('@/telemetry', () => ({ capture: (name: string) => events.push(name) }));

import { playlistLink, sharePlaylist } from './sharePlaylist';

const named = (name: string) => Object.assign(new Error(name), { name });

function platform(share: (() => Promise<void>) | undefined, write: () => Promise<void>) {
  Object.defineProperty(navigator, 'share', { value: share, configurable: true });
  Object.defineProperty(navigator, 'clipboard', { value: { writeText: vi.fn(write) }, configurable: true });
}

afterEach(() => {
  toasts.length = 0;
  events.length = 0;
});

describe('share link', () => {
  it('encodes the id', () => {
    expect(playlistLink('a b/c?d', 'https://app.example')).toBe('https://app.example/playlist/a%20b%2Fc%3Fd');
  });

  it.each<[string, (() => Promise<void>) | undefined, () => Promise<void>, string[], string[]]>([
    ['the share sheet', () => Promise.resolve(), () => Promise.resolve(), [], ['playlist_shared']],
    ['a cancelled sheet does nothing more', () => Promise.reject(named('AbortError')), () => Promise.resolve(), [], []],
    [
      'a refused sheet falls back to copying',
      () => Promise.reject(named('NotAllowedError')),
      () => Promise.resolve(),
      ['ok:Lien copié dans le presse-papier'],
      ['playlist_shared'],
    ],
    ['no sheet: the link is copied', undefined, () => Promise.resolve(), ['ok:Lien copié dans le presse-papier'], ['playlist_shared']],
    [
      'a failed copy never says it was copied',
      undefined,
      () => Promise.reject(named('NotAllowedError')),
      [`error:Impossible de copier le lien : ${window.location.origin}/playlist/zen`],
      [],
    ],
  ])('%s', async (_l, share, write, expectedToasts, expectedEvents) => {
    platform(share, write);
    await sharePlaylist({ id: 'zen', name: 'Zen' });
    expect(toasts).toEqual(expectedToasts);
    expect(events).toEqual(expectedEvents);
  });
});
