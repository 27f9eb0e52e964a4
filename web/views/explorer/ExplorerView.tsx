// The explorer (/explorer): an editorial page of catalog playlists, newest tracks,
// genres and the season's selection; with ?genre= the tracks of that genre.
import { useMemo } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { PlaylistCover, catalogPlaylists, catalogTracks, type CatalogPlaylist, type Track } from '@/catalog';
import { explorerPathForGenre } from '@/library/search/globalSearch';
import type { ScreenActions } from '../shared/screen-props';
import { useScreenActions } from '../shared/screen-actions';
import { GenreTracks } from './GenreTracks';
import { TrackCard } from './TrackCard';
import { GENRE_SHORTLIST, NEWEST_SHOWN, distinctGenres, newestTracks, seasonFor, seasonalTracks } from './explorerRules';
import '@/shared/ui/shared.css';
import './ExplorerView.css';

function GenreButtons({ genres }: { genres: string[] }) {
  const navigate = useNavigate();
  return (
    <div className="explorer-genres">
      {genres.map((genre) => (
        <button key={genre} type="button" className="chip explorer-genre" onClick={() => navigate(explorerPathForGenre(genre))}>
          {genre}
        </button>
      ))}
    </div>
  );
}

function PlaylistCard({ playlist, size, onOpen }: { playlist: CatalogPlaylist; size: number; onOpen: (p: CatalogPlaylist) => void }) {
  return (
    <li className={size > 200 ? 'explorer-highlight' : 'explorer-playlist'}>
      <button type="button" onClick={() => onOpen(playlist)}>
        <PlaylistCover cover={playlist.cover} name={playlist.name} icon={playlist.icon} size={size} />
        <span className="explorer-card-title">{playlist.name}</span>
      </button>
    </li>
  );
}

export default function ExplorerView(props: ScreenActions) {
  const { selectPlaylist, play } = useScreenActions(props);
  const [params] = useSearchParams();
  const genre = params.get('genre');
  const playAlone = (track: Track) => play(track, [track], 0);

  const season = seasonFor(new Date());
  const genres = useMemo(() => distinctGenres(catalogTracks), []);
  const newest = useMemo(() => newestTracks(catalogTracks).slice(0, NEWEST_SHOWN), []);
  const seasonal = useMemo(() => seasonalTracks(catalogTracks, season), [season]);

  if (genre !== null) return <GenreTracks genre={genre} onPlay={playAlone} />;

  return (
    <div className="main-view explorer-view">
      <h1>Explorer</h1>

      <section aria-label="Highlights" className="explorer-section">
        <h2>À la une</h2>
        <ul className="explorer-row">
          {catalogPlaylists.slice(0, 5).map((p) => (
            <PlaylistCard key={p.id} playlist={p} size={300} onOpen={selectPlaylist} />
          ))}
        </ul>
      </section>

      <section aria-label="Sélections de la semaine" className="explorer-section">
        <h2>Sélections de la semaine</h2>
        <ul className="explorer-row">
          {catalogPlaylists.slice(0, 6).map((p) => (
            <PlaylistCard key={p.id} playlist={p} size={150} onOpen={selectPlaylist} />
          ))}
        </ul>
      </section>

      <section aria-label="Nouveautés IA" className="explorer-section">
        <h2>Nouveautés IA</h2>
        <p className="explorer-lead">Les 20 dernières tracks ajoutées</p>
        <ul className="explorer-track-grid">
          {newest.map((track) => (
            <TrackCard key={track.id} track={track} onPlay={playAlone} />
          ))}
        </ul>
      </section>

      <section aria-label="Essentiels par genre" className="explorer-section">
        <h2>Essentiels par genre</h2>
        <GenreButtons genres={genres.slice(0, GENRE_SHORTLIST)} />
      </section>

      <section aria-label={`Sélection ${season.label}`} className="explorer-section">
        <h2>Saisonnières — {season.label}</h2>
        <p className="explorer-lead">{season.text}</p>
        <ul className="explorer-track-grid">
          {seasonal.map((track) => (
            <TrackCard key={track.id} track={track} onPlay={playAlone} />
          ))}
        </ul>
      </section>

      <section aria-label="Toutes les catégories" className="explorer-section">
        <h2>Toutes les catégories</h2>
        <GenreButtons genres={genres} />
      </section>
    </div>
  );
}
