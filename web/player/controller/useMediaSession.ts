// The system's media session: metadata and state of the current track, and the
// media keys (play only once the run's play gate is open).
import { useEffect } from 'react';
import type { Track } from '@/catalog';
import { usePlayerStore } from '../store/playerStore';
import type { PlayerTransport } from './transport';

function mediaSession(): MediaSession | undefined {
  return typeof navigator !== 'undefined' ? navigator.mediaSession : undefined;
}

function artwork(cover: string | undefined) {
  if (!cover) return [];
  const sized = (w: number) => {
    try {
      const u = new URL(cover, window.location.href);
      u.searchParams.set('w', String(w));
      return u.href;
    } catch {
      return cover;
    }
  };
  return [
    { src: sized(96), sizes: '96x96', type: 'image/jpeg' },
    { src: sized(256), sizes: '256x256', type: 'image/jpeg' },
    { src: cover, sizes: '512x512', type: 'image/jpeg' },
  ];
}

/** Tells the session the deck's length, rate and position. */
export function reportMediaPosition(el: HTMLMediaElement, t: number): void {
  const ms = mediaSession();
  if (!ms || typeof ms.setPositionState !== 'function') return;
  try {
    const len = Number.isFinite(el.duration) ? el.duration : 0;
    ms.setPositionState({ duration: len, playbackRate: el.playbackRate || 1, position: Math.min(t, len) });
  } catch {
    /* ignored */
  }
}

export function useMediaSession(transport: PlayerTransport, currentTrack: Track | null, isPlaying: boolean): void {
  useEffect(() => {
    const ms = mediaSession();
    if (!ms) return;
    try {
      if (!currentTrack) {
        ms.playbackState = 'none';
        return;
      }
      if (typeof MediaMetadata !== 'undefined') {
        ms.metadata = new MediaMetadata({
          title: currentTrack.title,
          artist: currentTrack.artist,
          album: currentTrack.genre,
          artwork: artwork(currentTrack.cover),
        });
      }
      ms.playbackState = isPlaying ? 'playing' : 'paused';
    } catch {
      /* ignored */
    }
  }, [currentTrack, isPlaying]);

  useEffect(() => {
    const ms = mediaSession();
    if (!ms) return;
    const handlers: [MediaSessionAction, MediaSessionActionHandler][] = [
      ['play', () => transport.gateOpen && usePlayerStore.getState().setIsPlaying(true)],
      ['pause', () => usePlayerStore.getState().setIsPlaying(false)],
      ['previoustrack', () => transport.playPrev()],
      ['nexttrack', () => transport.playNext('manual')],
      ['seekto', (d) => typeof d.seekTime === 'number' && transport.seekTo(d.seekTime)],
    ];
    for (const [action, h] of handlers) {
      try {
        ms.setActionHandler(action, h);
      } catch {
        /* unsupported action */
      }
    }
    return () => {
      for (const [action] of handlers) {
        try {
          ms.setActionHandler(action, null);
        } catch {
          /* ignored */
        }
      }
    };
  }, [transport]);
}
