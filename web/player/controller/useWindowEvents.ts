// Window events the player answers: the tray's play/pause; the login start that
// resumes what was playing at the last exit (when the setting allows it); a
// restart the host made itself (an update), after which what played plays on;
// and the host's notice that it is about to restart, when the position is saved.
import { useEffect, useRef } from 'react';
import { useSettingsRecord } from '@/settings';
import {
  EVENT_AUTORESUME_BOOT,
  EVENT_RESUME_AFTER_RESTART,
  EVENT_TRAY_TOGGLE_PLAYBACK,
  EVENT_WILL_RESTART,
} from '@/shared/storage-keys';
import { getStartupFacts } from '@/desktop';
import { usePlayerStore } from '../store/playerStore';

/** What the player needs of its transport here: the deck that sounds, once its restored place is applied. */
export interface PositionSource {
  readonly resumeApplied: boolean;
  activeEl(): { currentTime: number } | null;
}

export function usePlayerWindowEvents(transport?: PositionSource): void {
  const resumeOnLoginRef = useRef(true);
  resumeOnLoginRef.current = useSettingsRecord().resumePlaybackOnLogin !== false;

  useEffect(() => {
    const toggle = () => usePlayerStore.getState().setIsPlaying((p) => !p);
    window.addEventListener(EVENT_TRAY_TOGGLE_PLAYBACK, toggle);
    return () => window.removeEventListener(EVENT_TRAY_TOGGLE_PLAYBACK, toggle);
  }, []);

  useEffect(() => {
    let done = false;
    // A login start follows the owner's setting; a restart the host made itself always plays on.
    const resume = (always: boolean) => {
      if (done) return;
      done = true;
      const s = usePlayerStore.getState();
      if ((always || resumeOnLoginRef.current) && s.wasPlaying && s.currentTrack && !s.isPlaying) s.setIsPlaying(true);
    };
    const onBoot = () => resume(false);
    const onRestart = () => resume(true);
    const facts = getStartupFacts();
    if (facts.restartLaunch) onRestart();
    else if (facts.autostartLaunch) onBoot();
    window.addEventListener(EVENT_AUTORESUME_BOOT, onBoot);
    window.addEventListener(EVENT_RESUME_AFTER_RESTART, onRestart);
    return () => {
      window.removeEventListener(EVENT_AUTORESUME_BOOT, onBoot);
      window.removeEventListener(EVENT_RESUME_AFTER_RESTART, onRestart);
    };
  }, []);

  // Hidden in the tray, the stored position follows reports that come about once a
  // second: before the host restarts, store where the music is now.
  useEffect(() => {
    if (!transport) return;
    const save = () => {
      const el = transport.activeEl();
      if (!el || !transport.resumeApplied) return;
      const t = el.currentTime;
      if (Number.isFinite(t) && t >= 0) usePlayerStore.setState({ currentTime: t });
    };
    window.addEventListener(EVENT_WILL_RESTART, save);
    return () => window.removeEventListener(EVENT_WILL_RESTART, save);
  }, [transport]);
}
