// The shop's playlists in the sidebar, reordered by dragging a handle with the
// mouse, a finger or the keyboard. Loaded after the first paint: the drag
// library is not part of the start-up script.
import {
  DndContext,
  KeyboardSensor,
  MouseSensor,
  TouchSensor,
  closestCenter,
  useSensor,
  useSensors,
  type DragEndEvent,
} from '@dnd-kit/core';
import { SortableContext, arrayMove, sortableKeyboardCoordinates, useSortable, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import type { UserPlaylist } from '@/library';
import { OwnPlaylistRow, type OwnPlaylistsProps } from './SidebarPlaylistRow';

function SortableRow({ playlist, active, onOpen }: { playlist: UserPlaylist; active: boolean; onOpen: () => void }) {
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({
    id: playlist.id,
  });
  return (
    <OwnPlaylistRow
      playlist={playlist}
      active={active}
      onOpen={onOpen}
      rowRef={setNodeRef}
      style={{ transform: CSS.Transform.toString(transform), transition, opacity: isDragging ? 0.5 : 1 }}
      dragging={isDragging}
      handleRef={setActivatorNodeRef}
      handleProps={{ ...attributes, ...listeners }}
    />
  );
}

export default function SortableOwnPlaylists({ playlists, isCurrent, onOpen, onReorder }: OwnPlaylistsProps) {
  const sensors = useSensors(
    useSensor(MouseSensor, { activationConstraint: { distance: 6 } }),
    useSensor(TouchSensor, { activationConstraint: { delay: 200, tolerance: 8 } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (!over || active.id === over.id) return;
    const ids = playlists.map((p) => p.id);
    const from = ids.indexOf(String(active.id));
    const to = ids.indexOf(String(over.id));
    if (from < 0 || to < 0) return;
    onReorder(arrayMove(ids, from, to));
  };

  return (
    <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
      <SortableContext items={playlists.map((p) => p.id)} strategy={verticalListSortingStrategy}>
        <ul className="sidebar-playlist-list">
          {playlists.map((p) => (
            <SortableRow key={p.id} playlist={p} active={isCurrent(p.id)} onOpen={() => onOpen(p)} />
          ))}
        </ul>
      </SortableContext>
    </DndContext>
  );
}
