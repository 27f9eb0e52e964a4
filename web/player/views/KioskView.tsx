// Kiosk display for a shop's TV (route /kiosk): the cover, the title, the tempo
// and genre, full screen; the player keeps playing underneath.
import type { CSSProperties } from 'react';
import { PlaylistCover, gradientForName, type Track } from '@/catalog';
import { usePlayerState } from '../player-context';
import { useWakeLock } from './useWakeLock';
import './kiosk.css';

export interface KioskViewProps {
  currentTrack?: Track | null;
  isPlaying?: boolean;
  onExit?: () => void;
}

export default function KioskView(props: KioskViewProps) {
  const st = usePlayerState();
  const track = props.currentTrack !== undefined ? props.currentTrack : st.currentTrack;
  const isPlaying = props.isPlaying ?? st.isPlaying;
  const onExit = props.onExit ?? (() => window.history.back());
  useWakeLock(true);

  const exit = (
    <button type="button" className="kiosk-exit" aria-label="Quitter le mode TV" onClick={onExit}>
      ✕
    </button>
  );
  if (!track) {
    return (
      <div className="kiosk kiosk-empty">
        <p className="kiosk-empty-text">Aucune ambiance en cours</p>
        {exit}
      </div>
    );
  }
  const style: CSSProperties & Record<string, string> = track.cover
    ? { '--cover-url': `url("${track.cover.replace(/"/g, '%22')}")` }
    : { background: gradientForName(track.title) };
  return (
    <div className="kiosk" style={style}>
      <div className="kiosk-backdrop" aria-hidden="true" />
      <div className="kiosk-center">
        <PlaylistCover cover={track.cover} name={track.title} size={400} className="kiosk-cover" />
        <h1 className="kiosk-title">{track.title}</h1>
        <p className="kiosk-meta">
          {track.bpm} BPM • {track.genre}
        </p>
      </div>
      <p className="kiosk-brand">Tunevara · Sans SACEM</p>
      {exit}
      {isPlaying && (
        <div className="kiosk-eq" aria-hidden="true">
          <i />
          <i />
          <i />
        </div>
      )}
    </div>
  );
}
