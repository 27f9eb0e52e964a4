// "Plus de …": up to eight catalog playlists close to the one shown.
import type { KeyboardEvent } from 'react';
import { useNavigate } from 'react-router';
import { PlaylistCover, catalogPlaylists, catalogTracks, type CatalogPlaylist } from '@/catalog';
import { tracksOfPlaylist } from '../shared/playlist-tracks';
import type { CatalogScreenActions } from '../shared/screen-actions';
import { similarHeading, similarPlaylists, type SimilarCandidate } from './similarPlaylists';

export function SimilarPlaylists({ shown, actions }: { shown: SimilarCandidate; actions: CatalogScreenActions }) {
  const navigate = useNavigate();
  const similar = similarPlaylists(shown, catalogPlaylists);
  if (similar.length === 0) return null;

  const open = (p: CatalogPlaylist) => {
    actions.selectPlaylist(p);
    navigate(`/playlist/${encodeURIComponent(p.id)}`);
    window.scrollTo({ top: 0, behavior: 'smooth' });
  };
  const playOrOpen = (p: CatalogPlaylist) => {
    const tracks = tracksOfPlaylist(p, catalogTracks);
    if (tracks.length) actions.play(tracks[0], tracks, 0);
    else open(p);
  };
  const onKey = (e: KeyboardEvent, p: CatalogPlaylist) => {
    if (e.target !== e.currentTarget) return;
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      open(p);
    }
  };

  return (
    <section className="playlist-similar" aria-labelledby="playlist-similar-title">
      <h2 id="playlist-similar-title">{similarHeading(shown)}</h2>
      <p className="playlist-similar-text">Recommandé pour vous selon les ambiances de cette playlist</p>
      <div className="playlist-similar-grid">
        {similar.map((p) => (
          <div
            key={p.id}
            className="playlist-similar-card"
            role="button"
            tabIndex={0}
            aria-label={`Ouvrir la playlist ${p.name}`}
            onClick={() => open(p)}
            onKeyDown={(e) => onKey(e, p)}
          >
            <PlaylistCover cover={p.cover} name={p.name} icon={p.icon} size={200} />
            <button
              type="button"
              className="playlist-similar-play"
              aria-label={`Lecture ${p.name}`}
              onClick={(e) => {
                e.stopPropagation();
                playOrOpen(p);
              }}
            >
              ▶
            </button>
            <strong>{p.name}</strong>
            <span>{p.description}</span>
          </div>
        ))}
      </div>
    </section>
  );
}
