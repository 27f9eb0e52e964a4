// The explorer's list of one genre (/explorer?genre=…): every catalog track of it.
import { useNavigate } from 'react-router';
import { catalogTracks, type Track } from '@/catalog';
import { useLikedTracks } from '@/library';
import { tracksOfGenre } from './explorerRules';
import { TrackCard } from './TrackCard';

export function GenreTracks({ genre, onPlay }: { genre: string; onPlay: (track: Track) => void }) {
  const navigate = useNavigate();
  const { isLiked, toggle } = useLikedTracks();
  const tracks = tracksOfGenre(catalogTracks, genre);
  return (
    <div className="main-view explorer-view">
      <button type="button" className="explorer-back" onClick={() => navigate('/explorer')}>
        ← Retour Explorer
      </button>
      <h1>Genre : {genre}</h1>
      <p className="explorer-count">{tracks.length} tracks</p>
      <ul className="explorer-track-grid">
        {tracks.map((track) => (
          <TrackCard key={track.id} track={track} onPlay={onPlay} liked={isLiked(track.id)} onToggleLike={(t) => toggle(t.id)} />
        ))}
      </ul>
    </div>
  );
}
