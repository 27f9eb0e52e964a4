import { describe, expect, it, vi } from 'vitest';
import { applyRemoteUIFields, UI_DEFAULTS, uiFields, useUIStore } from './ui-store';

describe('useUIStore', () => {
  it('persists only the current playlist, in the envelope', () => {
    useUIStore.getState().resetUIStore();
    useUIStore.getState().openSearch();
    useUIStore.getState().setCurrentPlaylist({ id: 'movement', name: 'Movement' });
    expect(JSON.parse(localStorage.getItem('tunevara:ui')!)).toEqual({
      state: { currentPlaylist: { id: 'movement', name: 'Movement' } },
      version: 0,
    });
  });

  it('posts the seven fields on each local change, not on received ones', () => {
    const post = vi.spyOn(BroadcastChannel.prototype, 'postMessage');
    useUIStore.getState().resetUIStore();
    post.mockClear();
    useUIStore.getState().toggleQueue();
    expect(post).toHaveBeenCalledTimes(1);
    expect(post.mock.calls[0][0]).toEqual({ ...UI_DEFAULTS, isQueueOpen: true });

    post.mockClear();
    applyRemoteUIFields({ sidebarOpen: true, searchOpen: 'yes', currentPlaylist: { name: 'no id' }, extra: 1 });
    expect(post).not.toHaveBeenCalled();
    const fields = uiFields(useUIStore.getState());
    expect(fields).toEqual({ ...UI_DEFAULTS, isQueueOpen: true, sidebarOpen: true });
    post.mockRestore();
  });

  it('setters accept a value or a function; reset restores every field', () => {
    const s = useUIStore.getState();
    s.setSidebarOpen(true);
    s.setSidebarOpen((prev) => !prev);
    expect(useUIStore.getState().sidebarOpen).toBe(false);
    s.openFullscreen();
    s.setStartPlayerTour(true);
    s.setShowMigrationBanner(true);
    s.resetUIStore();
    expect(uiFields(useUIStore.getState())).toEqual(UI_DEFAULTS);
  });

  it("another window's change is applied without writing the key it removed at sign-out", () => {
    useUIStore.getState().setCurrentPlaylist({ id: 'movement', name: 'Movement' });
    localStorage.removeItem('tunevara:ui'); // the other window signed out
    applyRemoteUIFields({ ...UI_DEFAULTS });
    expect(useUIStore.getState().currentPlaylist).toBeNull();
    expect(localStorage.getItem('tunevara:ui')).toBeNull();
  });
});
