// The playlist's track table. Rows play on click, Enter or Space; the shop's own
// playlists can be reordered by dragging a row's handle (or with the keyboard on it).
import type { KeyboardEvent } from 'react';
import { DndContext, KeyboardSensor, PointerSensor, closestCenter, useSensor, useSensors, type DragEndEvent } from '@dnd-kit/core';
import {
  SortableContext,
  arrayMove,
  sortableKeyboardCoordinates,
  useSortable,
  verticalListSortingStrategy,
} from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { GripVertical, Heart } from 'lucide-react';
import { PlaylistCover, type Track } from '@/catalog';
import { useLikedTracks } from '@/library';
import { formatDuration } from './playlistTracks';
import { TrackRowMenu } from './TrackRowMenu';

export interface TrackTableProps {
  tracks: Track[];
  currentTrackId: number | undefined;
  isPlaying: boolean;
  banned: ReadonlySet<number>;
  /** The user playlist shown: rows can be reordered and taken out. */
  ownPlaylistId: string | null;
  onPlay: (index: number) => void;
  onReorder: (trackIds: number[]) => void;
  onCreateWithTrack: (track: Track) => void;
}

function Row({
  track,
  index,
  props,
}: {
  track: Track;
  index: number;
  props: TrackTableProps;
}) {
  const { isLiked, toggle } = useLikedTracks();
  const sortable = useSortable({ id: track.id, disabled: !props.ownPlaylistId });
  const current = props.currentTrackId === track.id;
  const banned = props.banned.has(track.id);
  const liked = isLiked(track.id);
  const onKey = (event: KeyboardEvent<HTMLTableRowElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      props.onPlay(index);
    }
  };
  return (
    <tr
      ref={sortable.setNodeRef}
      style={{ transform: CSS.Transform.toString(sortable.transform), transition: sortable.transition }}
      className={`playlist-row${current ? ' is-current' : ''}${banned ? ' is-banned' : ''}`}
      tabIndex={0}
      aria-label={`Lire ${track.title} — ${track.artist}`}
      aria-current={current ? 'true' : undefined}
      onClick={() => props.onPlay(index)}
      onKeyDown={onKey}
    >
      <td className="col-num">
        {props.ownPlaylistId && (
          <button
            type="button"
            className="playlist-row-handle"
            aria-label={`Déplacer ${track.title}`}
            {...sortable.attributes}
            {...sortable.listeners}
            onClick={(e) => e.stopPropagation()}
          >
            <GripVertical size={14} aria-hidden="true" />
          </button>
        )}
        {current && props.isPlaying ? <span className="eq-bars" aria-hidden="true" /> : index + 1}
      </td>
      <td>
        <span className="playlist-row-main">
          <PlaylistCover cover={track.cover} name={track.title} size={40} className="playlist-row-cover" />
          <span className="playlist-row-text">
            <span className="playlist-row-title">{track.title}</span>
            <span className="playlist-row-artist">
              {track.artist}
              {banned && <span className="playlist-row-banned"> · Banni</span>}
            </span>
          </span>
        </span>
      </td>
      <td className="col-genre">{track.subgenre || track.genre}</td>
      <td className="col-bpm">{track.bpm}</td>
      <td className="col-time">{formatDuration(track.duration)}</td>
      <td className="col-icon">
        <button
          type="button"
          className={`playlist-icon-btn${liked ? ' is-liked' : ''}`}
          aria-label={liked ? `Retirer ${track.title} des favoris` : `Ajouter ${track.title} aux favoris`}
          title={liked ? 'Retirer des favoris' : 'Ajouter aux favoris'}
          aria-pressed={liked}
          onClick={(e) => {
            e.stopPropagation();
            toggle(track.id);
          }}
        >
          <Heart size={16} fill={liked ? 'currentColor' : 'none'} aria-hidden="true" />
        </button>
      </td>
      <td className="col-icon">
        <TrackRowMenu
          track={track}
          ownPlaylistId={props.ownPlaylistId}
          banned={banned}
          onCreateWithTrack={props.onCreateWithTrack}
        />
      </td>
    </tr>
  );
}

export function TrackTable(props: TrackTableProps) {
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 4 } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const ids = props.tracks.map((t) => t.id);
  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (!over || active.id === over.id) return;
    const from = ids.indexOf(active.id as number);
    const to = ids.indexOf(over.id as number);
    if (from >= 0 && to >= 0) props.onReorder(arrayMove(ids, from, to));
  };

  return (
    <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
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
            <th scope="col" className="col-icon" aria-label="Favoris" />
            <th scope="col" className="col-icon" aria-label="Ajouter" />
          </tr>
        </thead>
        <tbody>
          <SortableContext items={ids} strategy={verticalListSortingStrategy}>
            {props.tracks.map((track, index) => (
              <Row key={props.ownPlaylistId ? track.id : `${track.id}-${index}`} track={track} index={index} props={props} />
            ))}
          </SortableContext>
        </tbody>
      </table>
    </DndContext>
  );
}
