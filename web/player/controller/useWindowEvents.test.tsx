// The player's answers to the host's start-up and restart events.
import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { catalogTracks } from '@/catalog';
import { settingsStore, updateSettings } from '@/settings/settings-store';
import { usePlayerStore } from '../store/playerStore';
import { usePlayerWindowEvents, type PositionSource } from './useWindowEvents';

const track = catalogTracks[2];

function restoredPlayer(wasPlaying: boolean) {
  usePlayerStore.setState({ currentTrack: track, playlist: [track], currentTrackIndex: 0, currentTime: 12, isPlaying: false, wasPlaying });
}

afterEach(() => {
  usePlayerStore.getState().resetPlayerStore();
  settingsStore.set((s) => ({ ...s, resumePlaybackOnLogin: true }));
});

describe('player window events', () => {
  it.each([
    // event, setting "resume at login", was playing at exit → plays
    ['tunevara:autoresume-boot', true, true, true],
    ['tunevara:autoresume-boot', false, true, false],
    ['tunevara:autoresume-boot', true, false, false],
    // A restart the host made itself (an update) plays on whatever the login setting says.
    ['tunevara:resume-after-restart', false, true, true],
    ['tunevara:resume-after-restart', true, false, false],
  ])('%s with resume-at-login %s, playing at exit %s → playing %s', (event, setting, wasPlaying, plays) => {
    updateSettings({ resumePlaybackOnLogin: setting });
    restoredPlayer(wasPlaying);
    renderHook(() => usePlayerWindowEvents());
    act(() => {
      window.dispatchEvent(new Event(event));
    });
    expect(usePlayerStore.getState().isPlaying).toBe(plays);
  });

  it('before a restart, stores where the music is now, not the last report', () => {
    restoredPlayer(true);
    const deck = { currentTime: 47.3 };
    const source: PositionSource = { resumeApplied: true, activeEl: () => deck };
    renderHook(() => usePlayerWindowEvents(source));
    window.dispatchEvent(new Event('tunevara:will-restart'));
    expect(usePlayerStore.getState().currentTime).toBe(47.3);
    expect(JSON.parse(localStorage.getItem('tunevara:player') ?? '{}').state.currentTime).toBe(47.3);
  });

  it('before the restored place is applied, the stored position is kept', () => {
    restoredPlayer(true);
    const source: PositionSource = { resumeApplied: false, activeEl: () => ({ currentTime: 0 }) };
    renderHook(() => usePlayerWindowEvents(source));
    window.dispatchEvent(new Event('tunevara:will-restart'));
    expect(usePlayerStore.getState().currentTime).toBe(12);
  });
});
