// One row of the sidebar's playlist lists: the cover, the name and the
// description, and for the shop's own playlists the handle that reorders them.
import type { ComponentProps, CSSProperties, Ref } from 'react';
import { Link } from 'react-router';
import { GripVertical } from 'lucide-react';
import { PlaylistCover } from '@/catalog';
import type { UserPlaylist } from '@/library';

export function PlaylistRowLink({
  id,
  name,
  description,
  cover,
  icon,
  active,
  onClick,
}: {
  id: string;
  name: string;
  description?: string;
  cover?: string | null;
  icon?: string;
  active: boolean;
  onClick: () => void;
}) {
  return (
    <Link
      to={`/playlist/${encodeURIComponent(id)}`}
      className={`sidebar-playlist-link${active ? ' active' : ''}`}
      aria-current={active ? 'page' : undefined}
      onClick={onClick}
    >
      <PlaylistCover cover={cover ?? undefined} name={name} icon={icon} size={32} className="sidebar-playlist-cover" />
      <span className="sidebar-playlist-text">
        <span className="sidebar-playlist-name">{name}</span>
        {description ? <span className="sidebar-playlist-description">{description}</span> : null}
      </span>
    </Link>
  );
}

export interface OwnPlaylistRowProps {
  playlist: UserPlaylist;
  active: boolean;
  onOpen: () => void;
  /** What the sortable list hands in; a row without them simply does not move. */
  rowRef?: Ref<HTMLLIElement>;
  style?: CSSProperties;
  dragging?: boolean;
  handleRef?: Ref<HTMLButtonElement>;
  handleProps?: ComponentProps<'button'>;
}

export function OwnPlaylistRow({ playlist, active, onOpen, rowRef, style, dragging = false, handleRef, handleProps }: OwnPlaylistRowProps) {
  return (
    <li ref={rowRef} className={`sidebar-playlist-row${dragging ? ' is-dragging' : ''}`} style={style} data-playlist-id={playlist.id}>
      <button type="button" ref={handleRef} className="sidebar-drag-handle" aria-label={`Réordonner ${playlist.name}`} {...handleProps}>
        <GripVertical size={14} aria-hidden="true" />
      </button>
      <PlaylistRowLink
        id={playlist.id}
        name={playlist.name}
        description={playlist.description}
        cover={playlist.cover}
        active={active}
        onClick={onOpen}
      />
    </li>
  );
}

export interface OwnPlaylistsProps {
  playlists: UserPlaylist[];
  isCurrent: (id: string) => boolean;
  onOpen: (playlist: UserPlaylist) => void;
  onReorder: (ids: string[]) => void;
}

/** The shop's playlists as plain rows: what shows until the sortable list has loaded. */
export function StaticOwnPlaylists({ playlists, isCurrent, onOpen }: OwnPlaylistsProps) {
  return (
    <ul className="sidebar-playlist-list">
      {playlists.map((p) => (
        <OwnPlaylistRow key={p.id} playlist={p} active={isCurrent(p.id)} onOpen={() => onOpen(p)} />
      ))}
    </ul>
  );
}
