// "Mes playlists": a create form, the liked catalog playlists, then the shop's own.
import { useMemo, useState, type FormEvent } from 'react';
import { toast } from '@/shared/ui/toast';
import { PlaylistCover } from '@/catalog';
import { safeStoredCover, useAllPlaylists, useLikedPlaylists, useUserPlaylists, type PlaylistEntry } from '@/library';
import { EmptyState } from '@/shared/ui/EmptyState';
import type { CatalogScreenActions } from '../shared/screen-actions';

export interface PlaylistsTabProps {
  currentTrackId: number | null;
  isPlaying: boolean;
  onOpen: CatalogScreenActions['selectPlaylist'];
  onNavigate: (to: string) => void;
}

export function PlaylistsTab({ currentTrackId, isPlaying, onOpen, onNavigate }: PlaylistsTabProps) {
  const { liked: likedEntries, user } = useAllPlaylists();
  const { liked, toggle } = useLikedPlaylists();
  const { create, playlists: own } = useUserPlaylists();
  const [name, setName] = useState('');

  // Liked catalog playlists in the order they were liked, then the user's own.
  const rows = useMemo(() => {
    const byId = new Map(likedEntries.map((p) => [p.id, p]));
    const likedInOrder = [...liked].flatMap((id) => (byId.has(id) ? [byId.get(id)!] : []));
    return [...likedInOrder.map((p) => ({ p, isLiked: true })), ...user.map((p) => ({ p, isLiked: false }))];
  }, [likedEntries, liked, user]);

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const trimmed = name.trim();
    if (!trimmed) return;
    create(trimmed);
    setName('');
    toast.success(`Playlist "${trimmed}" créée`);
  };

  return (
    <>
      <form className="library-create" onSubmit={submit}>
        <input
          type="text"
          placeholder="Nouvelle playlist..."
          aria-label="Nom de la nouvelle playlist"
          maxLength={60}
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
        <button type="submit" className="btn btn-primary">
          Créer
        </button>
      </form>
      {rows.length === 0 ? (
        <EmptyState
          title="Aucune playlist"
          primary={{ label: 'Découvrir les playlists Tunevara', onClick: () => onNavigate('/playlists') }}
        />
      ) : (
        <ul className="library-playlists">
          {rows.map(({ p, isLiked }) => (
            <PlaylistRow
              key={`${p.origin}-${p.id}`}
              entry={p}
              cover={isLiked ? p.cover : safeStoredCover(own.find((o) => o.id === p.id)?.cover)}
              isLiked={isLiked}
              playing={isPlaying && currentTrackId !== null && p.trackIds.includes(currentTrackId)}
              onOpen={() => onOpen(p)}
              onUnlike={() => toggle(p.id, 'library-panel')}
            />
          ))}
        </ul>
      )}
    </>
  );
}

function PlaylistRow({
  entry,
  cover,
  isLiked,
  playing,
  onOpen,
  onUnlike,
}: {
  entry: PlaylistEntry;
  cover: string | null;
  isLiked: boolean;
  playing: boolean;
  onOpen: () => void;
  onUnlike: () => void;
}) {
  return (
    <li className="library-playlist-row">
      <button type="button" className="library-playlist-open" onClick={onOpen}>
        {cover ? (
          <PlaylistCover cover={cover} name={entry.name} size={40} />
        ) : (
          <span className="library-playlist-icon" style={{ background: entry.color || '#333' }} aria-hidden="true">
            {entry.icon || '🎵'}
          </span>
        )}
        {playing && <span className="eq-bars" role="img" aria-label="Lecture en cours" />}
        <span className="library-playlist-name">{entry.name}</span>
        <span className="library-playlist-count">{entry.trackIds.length} morceaux</span>
      </button>
      {isLiked && (
        <button
          type="button"
          className="library-row-action"
          aria-label={`Retirer ${entry.name} de votre bibliothèque`}
          title="Retirer de la bibliothèque"
          onClick={onUnlike}
        >
          ♥
        </button>
      )}
    </li>
  );
}
