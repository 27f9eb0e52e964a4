// The unlocked employee screen: a large, simplified player over the cover's colours.
import type { MouseEvent } from 'react';
import { Heart, Lock, LogOut, Pause, Play, SkipBack, SkipForward, Volume1, Volume2, VolumeX } from 'lucide-react';
import { PlaylistCover, type Track } from '@/catalog';
import { useCoverPalette } from '@/player';

export interface EmployeePlayerProps {
  currentTrack: Track | null;
  isPlaying: boolean;
  onPlayPause: () => void;
  onNext: () => void;
  onPrevious?: () => void;
  onLike?: () => void;
  isLiked: boolean;
  currentTime: number;
  duration: number;
  onSeek: (t: number) => void;
  volume?: number;
  onVolumeChange: (v: number) => void;
  onSwitchAmbiance: () => void;
  onLock: () => void;
  onExit: () => void;
}

export function formatTime(seconds: number | null | undefined): string {
  if (!seconds || !Number.isFinite(seconds) || seconds < 0) return '0:00';
  const s = Math.floor(seconds);
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}

function trackLine(track: Track): string {
  let line = track.artist;
  if (track.bpm) line += ` · ${track.bpm} BPM`;
  if (track.genre) line += ` · ${track.genre}`;
  return line;
}

export function EmployeePlayer(p: EmployeePlayerProps) {
  const track = p.currentTrack;
  const palette = useCoverPalette(track?.cover);
  const volume = p.volume ?? 0.7;
  const percent = Math.round(volume * 100);
  const VolumeIcon = volume === 0 ? VolumeX : volume < 0.5 ? Volume1 : Volume2;

  const seekAt = (e: MouseEvent<HTMLDivElement>) => {
    const box = e.currentTarget.getBoundingClientRect();
    if (box.width <= 0) return;
    const fraction = Math.min(1, Math.max(0, (e.clientX - box.left) / box.width));
    p.onSeek(fraction * p.duration);
  };

  return (
    <div
      className="employee-player"
      style={{ background: `linear-gradient(135deg, ${palette.vibrant} 0%, ${palette.darkVibrant} 100%)` }}
    >
      <div className="employee-top">
        <button type="button" onClick={p.onLock}>
          <Lock size={16} aria-hidden="true" /> Verrouiller
        </button>
        <button type="button" aria-label="Sortir du mode employé" onClick={p.onExit}>
          <LogOut size={16} aria-hidden="true" /> Sortir
        </button>
      </div>

      {track ? (
        <PlaylistCover cover={track.cover} name={track.title} size={320} className="employee-cover" />
      ) : (
        <div className="employee-cover employee-cover-empty" />
      )}
      <h1 className="employee-title">{track ? track.title : 'Aucune lecture en cours'}</h1>
      {track && <p className="employee-meta">{trackLine(track)}</p>}

      {p.duration > 0 && (
        <div className="employee-progress">
          <span>{formatTime(p.currentTime)}</span>
          <div
            role="slider"
            aria-label="Progression"
            aria-valuemin={0}
            aria-valuemax={Math.round(p.duration)}
            aria-valuenow={Math.round(p.currentTime)}
            aria-valuetext={formatTime(p.currentTime)}
            tabIndex={0}
            className="employee-bar"
            onClick={seekAt}
          >
            <i style={{ width: `${Math.min(100, (p.currentTime / p.duration) * 100)}%` }} />
          </div>
          <span>{formatTime(p.duration)}</span>
        </div>
      )}

      <div className="employee-controls">
        <button type="button" aria-label="Piste précédente" disabled={!p.onPrevious} onClick={p.onPrevious}>
          <SkipBack size={28} aria-hidden="true" />
        </button>
        <button type="button" className="employee-play" aria-label={p.isPlaying ? 'Pause' : 'Lecture'} onClick={p.onPlayPause}>
          {p.isPlaying ? <Pause size={40} aria-hidden="true" /> : <Play size={40} aria-hidden="true" />}
        </button>
        <button type="button" aria-label="Piste suivante" onClick={p.onNext}>
          <SkipForward size={28} aria-hidden="true" />
        </button>
      </div>

      <div className="employee-actions">
        {track && p.onLike && (
          <button
            type="button"
            aria-label={p.isLiked ? 'Retirer des favoris' : 'Ajouter aux favoris'}
            aria-pressed={p.isLiked}
            onClick={p.onLike}
          >
            <Heart size={18} aria-hidden="true" fill={p.isLiked ? 'currentColor' : 'none'} /> {p.isLiked ? 'Aimée' : "J'aime"}
          </button>
        )}
        <button type="button" onClick={p.onSwitchAmbiance}>
          Changer d'ambiance
        </button>
      </div>

      <label className="employee-volume">
        <VolumeIcon size={20} aria-hidden="true" />
        <input
          type="range"
          min={0}
          max={1}
          step={0.05}
          value={volume}
          aria-label="Volume"
          aria-valuetext={`${percent}%`}
          onChange={(e) => p.onVolumeChange(Number(e.target.value))}
        />
        <span>{percent}%</span>
      </label>
    </div>
  );
}
