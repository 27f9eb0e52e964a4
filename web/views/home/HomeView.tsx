// Home screen: search, greeting, what to resume, the service's picks, business cards,
// the playlist row with each playlist's smooth chain, and the latest tracks.
import { useEffect, useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { toast } from '@/shared/ui/toast';
import { Play } from 'lucide-react';
import { PlaylistCover, catalogPlaylists, catalogTracks, type CatalogPlaylist, type Track } from '@/catalog';
import { BUSINESS_PLAYLISTS } from '@/library';
import { useProcedureMutation, useProcedureQuery, type ShelfPlaylist } from '@/service';
import { buildSmartList, currentDaypart, usePlayHistory, usePlayerStore } from '@/player';
import { InlineSearchBar } from '@/library/search/InlineSearchBar';
import { explorerPathForGenre } from '@/library/search/globalSearch';
import type { ScreenActions } from '../shared/screen-props';
import {
  BUSINESS_CARDS,
  DAYPART_HINTS,
  businessCardLabel,
  greetingFor,
  playlistRow,
  resumeListening,
  rowPlayList,
} from './homeRules';
import { tracksOfPlaylist } from '../shared/playlist-tracks';
import { playList, useScreenActions } from '../shared/screen-actions';
import { useNarrowScreen } from '@/shared/platform';
import '@/shared/ui/shared.css';
import './HomeView.css';

const LATEST_COUNT = 8;

/** The clock, refreshed every minute so the greeting follows the day. */
function useMinuteClock(): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const id = window.setInterval(() => setNow(new Date()), 60_000);
    return () => window.clearInterval(id);
  }, []);
  return now;
}

export default function HomeView(props: ScreenActions) {
  const { selectPlaylist, play } = useScreenActions(props);
  const navigate = useNavigate();
  const narrow = useNarrowScreen();
  const now = useMinuteClock();
  const { history } = usePlayHistory();
  // The player store's own fields, not the player state: its position reports would
  // redraw the whole screen several times a second.
  const currentTrackId = usePlayerStore((s) => s.currentTrack?.id);
  const isPlaying = usePlayerStore((s) => s.isPlaying);
  const [card, setCard] = useState<string | null>(null);

  const daypart = currentDaypart(now);
  const resume = useMemo(() => resumeListening(catalogPlaylists, history, card, BUSINESS_PLAYLISTS), [history, card]);
  const row = useMemo(
    () => playlistRow(catalogPlaylists, catalogTracks, card, daypart, BUSINESS_PLAYLISTS, buildSmartList),
    [card, daypart],
  );
  const cardLabel = businessCardLabel(card);

  const playPlaylistTracks = (playlist: CatalogPlaylist) => {
    if (!playList(play, tracksOfPlaylist(playlist, catalogTracks))) selectPlaylist(playlist);
  };

  return (
    <div className={`main-view home-view${narrow ? ' is-mobile' : ''}`}>
      <header className="home-header">
        <InlineSearchBar
          onSelectTrack={(track) => play(track, [track], 0)}
          onSelectPlaylist={selectPlaylist}
          onSelectGenre={(genre) => navigate(explorerPathForGenre(genre))}
        />
      </header>

      <section className="home-hero">
        <h1 className="home-greeting">{greetingFor(now)} 👋</h1>
        <p className="home-daypart">
          Moment idéal pour du <strong>{DAYPART_HINTS[daypart]}</strong>
        </p>
      </section>

      <section className="home-section" data-tour="resume-listening" aria-labelledby="home-resume-title">
        <h2 className="home-section-title" id="home-resume-title">
          Reprenez l'écoute
        </h2>
        <ul className="home-resume-grid">
          {resume.map((playlist) => (
            <li key={playlist.id} className="home-resume-card">
              <button
                type="button"
                className="home-resume-open"
                aria-label={`Ouvrir ${playlist.name}`}
                onClick={() => selectPlaylist(playlist)}
              >
                <PlaylistCover cover={playlist.cover} name={playlist.name} icon={playlist.icon} size={80} />
                <span className="home-resume-name">{playlist.name}</span>
              </button>
              <button
                type="button"
                className="home-play-btn home-resume-play"
                aria-label={`Lecture ${playlist.name}`}
                onClick={() => playPlaylistTracks(playlist)}
              >
                ▶
              </button>
            </li>
          ))}
        </ul>
      </section>

      <MadeForYouShelf />

      <section className="home-section" aria-labelledby="home-business-title">
        <h2 className="home-section-title" id="home-business-title">
          Votre type de commerce
        </h2>
        <div className="home-business-grid" role="group" aria-labelledby="home-business-title">
          {BUSINESS_CARDS.map((c) => (
            <button
              key={c.key}
              type="button"
              className={`home-business-card${card === c.key ? ' is-selected' : ''}`}
              aria-pressed={card === c.key}
              onClick={() => setCard((prev) => (prev === c.key ? null : c.key))}
            >
              <span className="home-business-icon" aria-hidden="true">
                {c.icon}
              </span>
              <span className="home-business-label">{c.label}</span>
            </button>
          ))}
        </div>
      </section>

      <section className="home-section" aria-labelledby="home-row-title">
        <div className="home-section-head">
          <h2 className="home-section-title" id="home-row-title">
            {cardLabel ? `Playlists pour votre ${cardLabel.toLowerCase()}` : 'Toutes les playlists'}
          </h2>
          <div className="home-section-actions">
            {cardLabel && (
              <button type="button" className="home-link-btn" onClick={() => setCard(null)}>
                ✕ Voir toutes les playlists
              </button>
            )}
            <button type="button" className="home-link-btn" onClick={() => navigate('/playlists')}>
              Tout afficher
            </button>
          </div>
        </div>
        <ul className="home-playlist-row">
          {row.map((playlist) => (
            <li key={playlist.id} className="home-playlist-card">
              <button type="button" className="home-playlist-open" onClick={() => selectPlaylist(playlist)}>
                <PlaylistCover
                  cover={playlist.cover}
                  name={playlist.name}
                  icon={playlist.icon}
                  size={200}
                  className="home-playlist-cover"
                />
                <span className="home-playlist-name">{playlist.name}</span>
                <span className="home-playlist-desc">{playlist.description}</span>
              </button>
              <button
                type="button"
                className="home-play-btn home-playlist-play"
                aria-label={`Lecture ${playlist.name}`}
                onClick={() => {
                  selectPlaylist(playlist);
                  playList(play, rowPlayList(playlist, catalogTracks));
                }}
              >
                <Play size={20} fill="currentColor" aria-hidden="true" />
              </button>
            </li>
          ))}
        </ul>
      </section>

      <section className="home-section" aria-labelledby="home-latest-title">
        <h2 className="home-section-title" id="home-latest-title">
          Derniers morceaux ajoutés
        </h2>
        <ol className="home-track-list">
          {catalogTracks.slice(0, LATEST_COUNT).map((track, index) => (
            <li key={track.id}>
              <TrackRow
                track={track}
                index={index}
                current={currentTrackId === track.id}
                playing={isPlaying}
                onPlay={() => play(track, [...catalogTracks], index)}
              />
            </li>
          ))}
        </ol>
      </section>
    </div>
  );
}

function TrackRow({
  track,
  index,
  current,
  playing,
  onPlay,
}: {
  track: Track;
  index: number;
  current: boolean;
  playing: boolean;
  onPlay: () => void;
}) {
  return (
    <button
      type="button"
      className={`home-track-row${current ? ' is-current' : ''}`}
      aria-label={`Lire ${track.title} — ${track.artist}`}
      aria-current={current ? 'true' : undefined}
      onClick={onPlay}
    >
      <span className="home-track-num" aria-hidden="true">
        {current && playing ? <span className="eq-bars" /> : index + 1}
      </span>
      <PlaylistCover cover={track.cover} name={track.title} size={40} className="home-track-cover" />
      <span className="home-track-main">
        <span className="home-track-title">{track.title}</span>
        <span className="home-track-artist">{track.artist}</span>
      </span>
      <span className="home-track-sub">{track.subgenre}</span>
      <span className="home-track-bpm">{track.bpm} BPM</span>
    </button>
  );
}

/** The app's own artwork for a shelf entry that is a catalog playlist and comes without a picture. */
function catalogCover(id: string): string | undefined {
  return catalogPlaylists.find((p) => p.id === id)?.cover;
}

function MadeForYouShelf() {
  const shelf = useProcedureQuery('playlists.madeForYouShelf', undefined);
  const follow = useProcedureMutation('playlists.followDefault');
  const [following, setFollowing] = useState<ReadonlySet<string>>(new Set());
  const playlists: ShelfPlaylist[] = shelf.data?.playlists ?? [];
  if (shelf.isError || playlists.length === 0) return null;

  const onFollow = (entry: ShelfPlaylist) => {
    setFollowing((prev) => new Set(prev).add(entry.id));
    const done = () =>
      setFollowing((prev) => {
        const next = new Set(prev);
        next.delete(entry.id);
        return next;
      });
    follow.mutate(
      { playlistId: entry.id },
      {
        onSuccess: (result) => {
          toast.success(`"${result.name}" ajoutée à votre bibliothèque`, { duration: 3000 });
          done();
        },
        onError: done,
      },
    );
  };

  return (
    <section className="home-section" aria-labelledby="home-shelf-title">
      <h2 className="home-section-title" id="home-shelf-title">
        Sélectionné pour vous
      </h2>
      <ul className="home-shelf-row">
        {playlists.map((entry) => (
          <li key={entry.id} className={`home-shelf-card${entry.isWildCard ? ' is-wildcard' : ''}`}>
            <PlaylistCover
              cover={entry.coverUrl ?? catalogCover(entry.id)}
              name={entry.name}
              icon={catalogPlaylists.find((p) => p.id === entry.id)?.icon}
              size={120}
              coverStrategy={entry.coverStrategy ?? undefined}
              attribution={entry.coverAttribution ?? undefined}
            />
            <span className="home-shelf-name">{entry.name}</span>
            {entry.trackCount !== null && <span className="home-shelf-count">{entry.trackCount} titres</span>}
            <button
              type="button"
              className="home-follow-btn"
              aria-label={`Suivre la playlist ${entry.name}`}
              disabled={following.has(entry.id)}
              onClick={() => onFollow(entry)}
            >
              Suivre
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
