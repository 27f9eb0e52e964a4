// Window events the player answers: the tray's play/pause, and the login start
// that resumes what was playing at the last exit (when the setting allows it).
import { useEffect, useRef } from 'react';
import { useSettingsRecord } from '@/settings';
import { EVENT_AUTORESUME_BOOT, EVENT_TRAY_TOGGLE_PLAYBACK } from '@/shared/storage-keys';
import { getStartupFacts } from '@/desktop';
import { usePlayerStore } from '../store/playerStore';

export function usePlayerWindowEvents(): void {
  const resumeOnLoginRef = useRef(true);
  resumeOnLoginRef.current = useSettingsRecord().resumePlaybackOnLogin !== false;

  useEffect(() => {
    const toggle = () => usePlayerStore.getState().setIsPlaying((p) => !p);
    window.addEventListener(EVENT_TRAY_TOGGLE_PLAYBACK, toggle);
    return () => window.removeEventListener(EVENT_TRAY_TOGGLE_PLAYBACK, toggle);
  }, []);

  useEffect(() => {
    let done = false;
    const resume = () => {
      if (done) return;
      done = true;
      const s = usePlayerStore.getState();
      if (resumeOnLoginRef.current && s.wasPlaying && s.currentTrack && !s.isPlaying) s.setIsPlaying(true);
    };
    if (getStartupFacts().autostartLaunch) resume();
    window.addEventListener(EVENT_AUTORESUME_BOOT, resume);
    return () => window.removeEventListener(EVENT_AUTORESUME_BOOT, resume);
  }, []);
}
