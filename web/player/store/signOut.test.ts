import { describe, expect, it } from 'vitest';
import { catalogTracks } from '@/catalog';
import { publishSignedOut } from '@/shared/session-events';
import { useUIStore } from '@/shared/ui-store';
import { useControllerStore } from '../controller/controllerStore';
import { usePlayerStore } from './playerStore';

describe('sign-out', () => {
  it('resets the interface, player and controller stores and removes their keys', () => {
    useUIStore.getState().setCurrentPlaylist({ id: 'movement', name: 'Movement' });
    usePlayerStore.getState().playTrack(catalogTracks[0], [...catalogTracks], 0);
    useControllerStore.getState().setQueue([catalogTracks[1]]);
    expect(localStorage.getItem('tunevara:player')).not.toBeNull();

    publishSignedOut();

    expect(useUIStore.getState().currentPlaylist).toBeNull();
    expect(usePlayerStore.getState().currentTrack).toBeNull();
    expect(useControllerStore.getState().queue).toEqual([]);
    expect(localStorage.getItem('tunevara:ui')).toBeNull();
    expect(localStorage.getItem('tunevara:player')).toBeNull();
  });
});
