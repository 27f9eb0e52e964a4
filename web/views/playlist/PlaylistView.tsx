// The playlist screen: header with cover, name and totals, a play button, and the
// track list (click, Enter or Space on a row plays from there).
import { useMemo, type KeyboardEvent } from 'react';
import { useParams } from 'react-router';
import { Check, Play, Plus } from 'lucide-react';
import { PlaylistCover, catalogPlaylists, catalogTracks, type Track } from '@/catalog';
import { useLikedPlaylists, useUserPlaylists } from '@/library';
import { usePlayerStore } from '@/player';
import { capture } from '@/telemetry';
import type { ScreenActions, SelectablePlaylist } from '../shared/screen-props';
import { playList, useScreenActions } from '../shared/screen-actions';
import { useNarrowScreen } from '@/shared/platform';
import { formatDuration, playlistSummary, playlistTracks, resolveShownPlaylist, type ShownPlaylist } from './playlistTracks';
import { PlaylistTour } from '../tours/PlaylistTour';
import '@/shared/ui/shared.css';
import './PlaylistView.css';

export default function PlaylistView(props: ScreenActions & { playlist?: SelectablePlaylist | null }) {
  const { id } = useParams();
  const { play } = useScreenActions(props);
  const narrow = useNarrowScreen();
  const { playlists: userPlaylists } = useUserPlaylists();
  const likedPlaylists = useLikedPlaylists();
  // The player store's own fields, not the player state: its position reports would
  // redraw the whole track list several times a second.
  const currentTrackId = usePlayerStore((s) => s.currentTrack?.id);
  const isPlaying = usePlayerStore((s) => s.isPlaying);

  const playlist = useMemo(
    () =>
      resolveShownPlaylist(
        id,
        (props.playlist ?? null) as ShownPlaylist | null,
        catalogPlaylists,
        userPlaylists,
      ),
    [id, props.playlist, userPlaylists],
  );
  const tracks = useMemo(() => playlistTracks(playlist, catalogTracks), [playlist]);

  if (!playlist) return <div className="main-view playlist-view playlist-view--empty" />;

  const color = typeof playlist.color === 'string' && playlist.color ? playlist.color : 'var(--accent)';
  const cover = typeof playlist.cover === 'string' ? playlist.cover : undefined;
  const icon = typeof playlist.icon === 'string' ? playlist.icon : undefined;
  const description = typeof playlist.description === 'string' ? playlist.description : '';
  const isCatalog = playlist.isDefault === true && catalogPlaylists.some((p) => p.id === playlist.id);
  const inLibrary = likedPlaylists.isLiked(playlist.id);

  const playFrom = (index: number) => {
    if (tracks[index]) play(tracks[index], tracks, index);
  };
  const playAll = () => {
    if (playList(play, tracks)) capture('playlist_played', { playlistId: playlist.id, mode: 'sequential' });
  };
  const onRowKey = (event: KeyboardEvent<HTMLTableRowElement>, index: number) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      playFrom(index);
    }
  };

  return (
    <div className={`main-view playlist-view${narrow ? ' is-mobile' : ''}`}>
      <header
        className="playlist-header"
        style={{ background: `linear-gradient(135deg, ${color} 0%, var(--bg-main, var(--bg)) 100%)` }}
      >
        <PlaylistCover cover={cover} name={playlist.name} icon={icon} size={200} className="playlist-header-cover" />
        <div className="playlist-header-text">
          <span className="playlist-kicker">PLAYLIST</span>
          <h1 className="playlist-title">{playlist.name}</h1>
          {description && <p className="playlist-desc">{description}</p>}
          <p className="playlist-summary">{playlistSummary(tracks)}</p>
        </div>
      </header>

      <div className="playlist-actions">
        <button
          type="button"
          className="playlist-play-btn"
          aria-label="Lecture — mode Lecture dans l'ordre"
          disabled={tracks.length === 0}
          onClick={playAll}
        >
          <Play size={26} fill="currentColor" aria-hidden="true" />
        </button>
        {isCatalog && (
          <button
            type="button"
            className="btn btn-ghost playlist-add-btn"
            data-tour="playlist-add-cta"
            aria-pressed={inLibrary}
            onClick={() => likedPlaylists.toggle(playlist.id, 'playlist_view')}
          >
            {inLibrary ? <Check size={16} aria-hidden="true" /> : <Plus size={16} aria-hidden="true" />}
            {inLibrary ? 'Dans ma bibliothèque' : 'Ajouter à ma bibliothèque'}
          </button>
        )}
      </div>
      <PlaylistTour playlistId={playlist.id} isDefault={isCatalog} />

      <table className="playlist-tracks">
        <thead>
          <tr>
            <th scope="col" className="col-num">
              #
            </th>
            <th scope="col">TITRE</th>
            <th scope="col" className="col-genre">
              GENRE
            </th>
            <th scope="col" className="col-bpm">
              BPM
            </th>
            <th scope="col" className="col-time">
              TEMPS
            </th>
          </tr>
        </thead>
        <tbody>
          {tracks.map((track: Track, index) => {
            const current = currentTrackId === track.id;
            return (
              <tr
                key={`${track.id}-${index}`}
                className={`playlist-row${current ? ' is-current' : ''}`}
                tabIndex={0}
                aria-label={`Lire ${track.title} — ${track.artist}`}
                aria-current={current ? 'true' : undefined}
                onClick={() => playFrom(index)}
                onKeyDown={(e) => onRowKey(e, index)}
              >
                <td className="col-num">{current && isPlaying ? <span className="eq-bars" aria-hidden="true" /> : index + 1}</td>
                <td>
                  <span className="playlist-row-main">
                    <PlaylistCover cover={track.cover} name={track.title} size={40} className="playlist-row-cover" />
                    <span className="playlist-row-text">
                      <span className="playlist-row-title">{track.title}</span>
                      <span className="playlist-row-artist">{track.artist}</span>
                    </span>
                  </span>
                </td>
                <td className="col-genre">{track.subgenre || track.genre}</td>
                <td className="col-bpm">{track.bpm}</td>
                <td className="col-time">{formatDuration(track.duration)}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
