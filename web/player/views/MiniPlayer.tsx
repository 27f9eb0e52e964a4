// The compact player of narrow windows (below 768 px).
import { Heart, Pause, Play } from 'lucide-react';
import { PlaylistCover } from '@/catalog';
import { useUIStore } from '@/shared/ui-store';
import { usePlayerActions, usePlayerState } from '../player-context';
import { useBarMounted } from './barMounted';
import { useCoverPalette } from './useCoverPalette';
import { useNarrowScreen, vibrate } from '@/shared/platform';
import './player.css';

export function MiniPlayerView() {
  const { currentTrack, isPlaying, currentTime, duration, isLiked } = usePlayerState();
  const { setIsPlaying, toggleLike } = usePlayerActions();
  const openFullscreen = useUIStore((s) => s.openFullscreen);
  const palette = useCoverPalette(currentTrack?.cover);

  if (!currentTrack) {
    return (
      <div className="mini-player is-mobile is-empty" aria-label="Lecteur vide" style={{ background: 'rgba(20, 20, 28, 0.75)' }}>
        <span className="mini-player-note" aria-hidden="true">
          ♪
        </span>
        <span className="mini-player-empty-text">Choisissez une playlist pour commencer</span>
      </div>
    );
  }
  const liked = isLiked(currentTrack.id);
  const open = () => {
    vibrate(5);
    openFullscreen();
  };
  const scale = duration > 0 ? Math.min(1, currentTime / duration) : 0;
  return (
    <div
      className="mini-player is-mobile"
      role="button"
      tabIndex={0}
      aria-label={`Plein écran — ${currentTrack.title}`}
      style={{ background: palette.darkVibrant || 'rgba(20, 20, 28, 0.85)' }}
      onClick={open}
      onKeyDown={(e) => {
        if (e.target !== e.currentTarget) return;
        if (e.key === 'Enter' || e.key === ' ') {
          e.preventDefault();
          open();
        }
      }}
    >
      <div className="mini-player-progress" style={{ transform: `scaleX(${scale})` }} />
      <PlaylistCover cover={currentTrack.cover} name={currentTrack.title} size={48} className="mini-player-cover" />
      <div className="mini-player-text">
        <div className="mini-player-title">{currentTrack.title}</div>
        <div className="mini-player-artist">{currentTrack.artist}</div>
      </div>
      <button
        type="button"
        className={`mini-player-likebtn${liked ? ' liked' : ''}`}
        aria-pressed={liked}
        aria-label={liked ? 'Retirer des favoris' : 'Ajouter aux favoris'}
        onClick={(e) => {
          e.stopPropagation();
          vibrate([10, 30, 10]);
          toggleLike(currentTrack.id);
        }}
        onKeyDown={(e) => e.stopPropagation()}
      >
        <Heart size={20} fill={liked ? 'currentColor' : 'none'} strokeWidth={liked ? 0 : 1.8} aria-hidden="true" />
      </button>
      <button
        type="button"
        className="mini-player-playbtn"
        aria-label={isPlaying ? 'Pause' : 'Lecture'}
        onClick={(e) => {
          e.stopPropagation();
          vibrate(8);
          setIsPlaying((p) => !p);
        }}
        onKeyDown={(e) => e.stopPropagation()}
      >
        {isPlaying ? <Pause size={22} aria-hidden="true" /> : <Play size={22} aria-hidden="true" />}
      </button>
    </div>
  );
}

/** The mini player on its own (narrow windows only, and only where no player bar is mounted). */
export function MiniPlayer() {
  const narrow = useNarrowScreen();
  const barMounted = useBarMounted();
  if (!narrow || barMounted) return null;
  return <MiniPlayerView />;
}
