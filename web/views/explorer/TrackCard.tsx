// A track of the explorer: its cover, title and artist; a click plays it alone.
import { Heart } from 'lucide-react';
import { PlaylistCover, type Track } from '@/catalog';

export interface TrackCardProps {
  track: Track;
  onPlay: (track: Track) => void;
  /** With a like state, the card carries a heart that toggles it. */
  liked?: boolean;
  onToggleLike?: (track: Track) => void;
}

export function TrackCard({ track, onPlay, liked, onToggleLike }: TrackCardProps) {
  return (
    <li className="explorer-track-card">
      <button type="button" className="explorer-track-open" onClick={() => onPlay(track)}>
        <PlaylistCover cover={track.cover} name={track.title} size={150} className="explorer-track-cover" />
        <span className="explorer-card-title">{track.title}</span>
        <span className="explorer-card-sub">{track.artist}</span>
      </button>
      {onToggleLike && (
        <button
          type="button"
          className={`explorer-heart${liked ? ' is-liked' : ''}`}
          aria-label={liked ? `Retirer ${track.title} des favoris` : `Ajouter ${track.title} aux favoris`}
          title={liked ? 'Retirer des favoris' : 'Ajouter aux favoris'}
          aria-pressed={liked}
          onClick={() => onToggleLike(track)}
        >
          <Heart size={16} aria-hidden="true" fill={liked ? 'currentColor' : 'none'} />
        </button>
      )}
    </li>
  );
}
