// The playlist screen: header, play modes, library and options menus, the track
// table, and similar playlists. A user playlist shown here follows the library
// (edits, added tracks, deletion) while the screen is open.
import { useMemo, useState } from 'react';
import { useNavigate, useParams } from 'react-router';
import { Check, Plus } from 'lucide-react';
import { PlaylistCover, catalogPlaylists, catalogTracks, type Track } from '@/catalog';
import { safeStoredCover, useBannedTracks, useUserPlaylists, type UserPlaylist } from '@/library';
import { ALL_BANNED_TEXT, usePlayerStore } from '@/player';
import { capture } from '@/telemetry';
import type { ScreenActions, SelectablePlaylist } from '../shared/screen-props';
import { useScreenActions } from '../shared/screen-actions';
import { useNarrowScreen } from '@/shared/platform';
import { FollowDialog, type FollowMode } from '../shared/FollowDialog';
import { DeletePlaylistDialog } from './DeletePlaylistDialog';
import { EditPlaylistDialog } from './EditPlaylistDialog';
import { InlineCreateForm } from './InlineCreateForm';
import { PlayModeControls } from './PlayModeControls';
import { PlaylistOptionsMenu } from './PlaylistOptionsMenu';
import { playlistSummary, playlistTracks, resolveShownPlaylist, type ShownPlaylist } from './playlistTracks';
import type { PlaylistPlayMode } from './playModes';
import { SimilarPlaylists } from './SimilarPlaylists';
import { similarCandidate } from './similarPlaylists';
import { TrackTable } from './TrackTable';
import { PlaylistTour } from '../tours/PlaylistTour';
import { usePlaylistActions } from './usePlaylistActions';
import '@/shared/ui/shared.css';
import '../shared/dialogs.css';
import './PlaylistView.css';

/** What the inline creation form is for: every track of the playlist, or one track. */
type CreateTarget = { kind: 'all' } | { kind: 'track'; track: Track };

export default function PlaylistView(props: ScreenActions & { playlist?: SelectablePlaylist | null }) {
  const { id } = useParams();
  const { playlists: userPlaylists } = useUserPlaylists();
  const playlist = useMemo(
    () => resolveShownPlaylist(id, (props.playlist ?? null) as ShownPlaylist | null, catalogPlaylists, userPlaylists),
    [id, props.playlist, userPlaylists],
  );
  if (!playlist) return <div className="main-view playlist-view playlist-view--empty" />;
  return <PlaylistScreen key={playlist.id} playlist={playlist} userPlaylists={userPlaylists} actions={props} />;
}

function PlaylistScreen({
  playlist,
  userPlaylists,
  actions,
}: {
  playlist: ShownPlaylist;
  userPlaylists: UserPlaylist[];
  actions: ScreenActions;
}) {
  const screen = useScreenActions(actions);
  const narrow = useNarrowScreen();
  const navigate = useNavigate();
  const { banned } = useBannedTracks();
  const user = useUserPlaylists();
  // The player store's own fields, not the player state: its position reports would
  // redraw the whole track list several times a second.
  const currentTrackId = usePlayerStore((s) => s.currentTrack?.id);
  const isPlaying = usePlayerStore((s) => s.isPlaying);
  const [mode, setMode] = useState<PlaylistPlayMode>('sequential');
  const [creating, setCreating] = useState<CreateTarget | null>(null);
  const [editing, setEditing] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [following, setFollowing] = useState(false);
  const [followMode, setFollowMode] = useState<FollowMode>('follow');

  const tracks = useMemo(() => playlistTracks(playlist, catalogTracks), [playlist]);
  const own = userPlaylists.find((p) => p.id === playlist.id) ?? null;
  const isCatalog = catalogPlaylists.some((p) => p.id === playlist.id);
  const isDefault = isCatalog && playlist.isDefault === true;
  const act = usePlaylistActions(playlist, tracks, screen.play);
  const allBanned = tracks.length > 0 && tracks.every((t) => banned.has(t.id));

  const color = typeof playlist.color === 'string' && playlist.color ? playlist.color : 'var(--accent)';
  const cover = own ? safeStoredCover(own.cover) : typeof playlist.cover === 'string' ? playlist.cover : undefined;
  const icon = typeof playlist.icon === 'string' ? playlist.icon : undefined;
  const description = typeof playlist.description === 'string' ? playlist.description : '';

  const playIn = (next: PlaylistPlayMode) => {
    setMode(next);
    act.playInMode(next);
  };
  const playFrom = (index: number) => {
    if (tracks[index]) screen.play(tracks[index], tracks, index);
  };
  const reorder = (ids: number[]) => {
    if (!own) return;
    // Ids that name no catalog track are kept, after the others.
    const rest = own.trackIds.filter((tid) => !ids.includes(tid));
    user.reorder(own.id, [...ids, ...rest]);
  };
  const create = (name: string) => {
    const target = creating;
    setCreating(null);
    if (!target) return;
    if (target.kind === 'all') {
      act.createAndAddAll(name);
      return;
    }
    const created = user.create(name);
    user.addTrack(created.id, target.track.id);
    capture('track_added_to_playlist', { trackId: target.track.id, playlistId: created.id, viaCreate: true });
  };
  const remove = () => {
    if (!own) return;
    setDeleting(false);
    user.delete(own.id);
    capture('playlist_deleted', { playlistId: own.id });
    navigate('/library');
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
          {allBanned && (
            <p className="playlist-all-banned" role="status">
              {ALL_BANNED_TEXT}
            </p>
          )}
        </div>
      </header>

      <div className="playlist-actions">
        <PlayModeControls mode={mode} disabled={tracks.length === 0} onPlay={playIn} />
        {isDefault && (
          <button
            type="button"
            className={`playlist-library-btn${act.isInLibrary ? ' is-added' : ''}`}
            data-tour="playlist-add-cta"
            aria-label={
              act.isInLibrary
                ? `Retirer ${playlist.name} de votre bibliothèque`
                : `Ajouter ${playlist.name} à votre bibliothèque`
            }
            onClick={act.toggleLibrary}
          >
            {act.isInLibrary ? <Check size={16} aria-hidden="true" /> : <Plus size={16} aria-hidden="true" />}
            {act.isInLibrary ? ' Ajoutée' : ' Ajouter à ma bibliothèque'}
          </button>
        )}
        {isCatalog && (
          <button
            type="button"
            className="btn btn-ghost playlist-follow-btn"
            aria-label={`Suivre la playlist ${playlist.name}`}
            onClick={() => setFollowing(true)}
          >
            Suivre
          </button>
        )}
        <PlaylistOptionsMenu
          playlistId={playlist.id}
          isUser={!!own}
          isDefault={isDefault}
          isInLibrary={act.isInLibrary}
          onAddAllTo={act.addAllTo}
          onCreateForAll={() => setCreating({ kind: 'all' })}
          onAddAllToQueue={act.addAllToQueue}
          onToggleLibrary={act.toggleLibrary}
          onShare={() => void act.share()}
          onEdit={() => setEditing(true)}
          onDelete={() => setDeleting(true)}
        />
      </div>

      <PlaylistTour playlistId={playlist.id} isDefault={isDefault} />

      {creating && <InlineCreateForm onCreate={create} onCancel={() => setCreating(null)} />}

      <TrackTable
        tracks={tracks}
        currentTrackId={currentTrackId}
        isPlaying={isPlaying}
        banned={banned}
        ownPlaylistId={own ? own.id : null}
        onPlay={playFrom}
        onReorder={reorder}
        onCreateWithTrack={(track) => setCreating({ kind: 'track', track })}
      />

      <SimilarPlaylists shown={similarCandidate(playlist)} actions={screen} />

      {editing && own && <EditPlaylistDialog playlist={own} onClose={() => setEditing(false)} />}
      {deleting && own && <DeletePlaylistDialog name={own.name} onConfirm={remove} onClose={() => setDeleting(false)} />}
      <FollowDialog
        playlist={following ? playlist : null}
        onClose={() => setFollowing(false)}
        mode={followMode}
        onModeChange={setFollowMode}
      />
    </div>
  );
}
