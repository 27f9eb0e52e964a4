// Window-wide keyboard shortcuts: k kiosk, Escape leaves the kiosk, Space
// play/pause, m mute. (Ctrl/Cmd+K, the search, is the shell's: it toggles its dialog.)
import { useEffect } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { usePlayerStore } from '../store/playerStore';

export function isTyping(el: Element | null): boolean {
  if (!el) return false;
  const h = el as HTMLElement;
  if (h.isContentEditable) return true;
  if (el.tagName === 'TEXTAREA' || el.tagName === 'SELECT') return true;
  if (el.tagName === 'INPUT') {
    const type = (el as HTMLInputElement).type;
    return !['button', 'checkbox', 'radio', 'range', 'submit', 'reset', 'color', 'file', 'image'].includes(type);
  }
  return false;
}

export function PlayerShortcuts() {
  const navigate = useNavigate();
  const { pathname } = useLocation();
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const typing = isTyping(document.activeElement);
      const mod = e.ctrlKey || e.metaKey;
      if (typing || e.defaultPrevented) return;
      if (e.key === 'k' && !mod && !e.altKey) {
        navigate(pathname === '/kiosk' ? '/' : '/kiosk');
      } else if (e.key === 'Escape' && pathname === '/kiosk') {
        navigate('/');
      } else if ((e.key === ' ' || e.code === 'Space') && !mod) {
        const el = document.activeElement;
        if (el && (el.tagName === 'BUTTON' || el.getAttribute('role') === 'button')) return;
        e.preventDefault();
        usePlayerStore.getState().setIsPlaying((p) => !p);
      } else if (e.key === 'm' && !mod && !e.altKey) {
        usePlayerStore.getState().setVolume((v) => (v === 0 ? 0.7 : 0));
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [navigate, pathname]);
  return null;
}
