// The queue drawer: what plays, what is queued (reorderable), what follows from
// the playlist, and what played recently.
import { useEffect, useRef, useState } from 'react';
import { motion } from 'motion/react';
import { DndContext, KeyboardSensor, PointerSensor, closestCenter, useSensor, useSensors, type DragEndEvent } from '@dnd-kit/core';
import { SortableContext, sortableKeyboardCoordinates, useSortable, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { GripVertical, X } from 'lucide-react';
import { PlaylistCover, type Track } from '@/catalog';
import { useUIStore } from '@/shared/ui-store';
import { moveItem } from '../controller/rules';
import { usePlayerActions, usePlayerState } from '../player-context';
import { createSingleInstance } from './singleInstance';
import './player.css';

export interface QueueDrawerProps {
  open: boolean;
  onClose: () => void;
  currentTrack: Track | null;
  queue: Track[];
  upcomingFromPlaylist: Track[];
  onReorder: (queue: Track[]) => void;
  onRemove: (trackId: number) => void;
  onClearQueue: () => void;
  onPlayFromQueue: (track: Track, i: number) => void;
  onPlayFromPlaylist: (track: Track, i: number) => void;
  recentlyPlayed: Track[];
}

/** A track's cover, title and artist, as every row of the drawer shows them. */
function TrackLine({ track, size = 36 }: { track: Track; size?: number }) {
  return (
    <>
      <PlaylistCover cover={track.cover} name={track.title} size={size} />
      <span className="queue-row-text">
        <span className="queue-row-title">{track.title}</span>
        <span className="queue-row-artist">{track.artist}</span>
      </span>
    </>
  );
}

function QueueRow({ id, track, onPlay, onRemove }: { id: string; track: Track; onPlay: () => void; onRemove: () => void }) {
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({ id });
  return (
    <li
      ref={setNodeRef}
      className="queue-row"
      style={{ transform: CSS.Transform.toString(transform), transition, opacity: isDragging ? 0.5 : 1 }}
      data-track-id={track.id}
    >
      <button type="button" className="queue-grip" aria-label="Réorganiser" {...attributes} {...listeners}>
        <GripVertical size={16} aria-hidden="true" />
      </button>
      <button type="button" className="queue-row-body" aria-label={`Lire ${track.title} maintenant`} onClick={onPlay}>
        <TrackLine track={track} />
      </button>
      <button type="button" className="queue-remove" aria-label={`Retirer ${track.title} de la file`} onClick={onRemove}>
        <X size={16} aria-hidden="true" />
      </button>
    </li>
  );
}

export function QueueDrawerPanel(p: QueueDrawerProps) {
  const { open, onClose, currentTrack, queue, upcomingFromPlaylist, onReorder, onRemove, onClearQueue, onPlayFromQueue, onPlayFromPlaylist, recentlyPlayed } = p;
  const [notice, setNotice] = useState<string | null>(null);
  const noticeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 6 } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  // Stable ids for queue entries (a track may be queued more than once).
  const ids = queue.map((t, i) => `${t.id}-${queue.slice(0, i).filter((x) => x.id === t.id).length}`);

  useEffect(() => {
    if (!open) return;
    document.body.classList.add('queue-open');
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => {
      document.body.classList.remove('queue-open');
      window.removeEventListener('keydown', onKey);
    };
  }, [open, onClose]);
  useEffect(() => () => {
    if (noticeTimer.current) clearTimeout(noticeTimer.current);
  }, []);

  const flash = (text: string) => {
    setNotice(text);
    if (noticeTimer.current) clearTimeout(noticeTimer.current);
    noticeTimer.current = setTimeout(() => setNotice(null), 2000);
  };

  const onDragEnd = (e: DragEndEvent) => {
    if (!e.over || e.active.id === e.over.id) return;
    const from = ids.indexOf(String(e.active.id));
    const to = ids.indexOf(String(e.over.id));
    onReorder(moveItem(queue, from, to));
  };

  if (!open) return null;
  const count = queue.length;
  const upcoming = upcomingFromPlaylist.slice(0, 30);
  return (
    <motion.aside
      className="queue-drawer"
      aria-label="File de lecture"
      initial={{ x: '100%' }}
      animate={{ x: 0 }}
      transition={{ type: 'spring', duration: 0.4, bounce: 0.05 }}
    >
      <header className="queue-header">
        <div>
          <h2>File de lecture</h2>
          <p className="queue-sub">
            {count === 0 ? 'Aucun morceau en attente' : `${count} morceau${count > 1 ? 'x' : ''} à venir`}
          </p>
        </div>
        <button type="button" className="queue-close" aria-label="Fermer la file de lecture" onClick={onClose}>
          <X size={20} aria-hidden="true" />
        </button>
      </header>
      {notice && (
        <div className="queue-notice" role="status">
          {notice}
        </div>
      )}
      {currentTrack && (
        <section className="queue-section">
          <h3>En cours de lecture</h3>
          <div className="queue-current">
            <TrackLine track={currentTrack} size={44} />
            <span className="queue-eq" aria-hidden="true">
              <i />
              <i />
              <i />
              <i />
            </span>
          </div>
        </section>
      )}
      <section className="queue-section">
        <div className="queue-section-head">
          <h3>À suivre</h3>
          {count > 0 && (
            <button
              type="button"
              className="queue-clear"
              onClick={() => {
                onClearQueue();
                flash('File de lecture vidée');
              }}
            >
              Vider la file
            </button>
          )}
        </div>
        {count === 0 && upcoming.length === 0 ? (
          <div className="queue-empty">
            <p>Rien dans la file</p>
            <p className="queue-empty-hint">Ajoute des morceaux depuis le menu …</p>
          </div>
        ) : (
          <>
            {count > 0 && (
              <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
                <SortableContext items={ids} strategy={verticalListSortingStrategy}>
                  <ul className="queue-list">
                    {queue.map((t, i) => (
                      <QueueRow
                        key={ids[i]}
                        id={ids[i]}
                        track={t}
                        onPlay={() => onPlayFromQueue(t, i)}
                        onRemove={() => {
                          onRemove(t.id);
                          flash('Track retirée de la file');
                        }}
                      />
                    ))}
                  </ul>
                </SortableContext>
              </DndContext>
            )}
            {upcoming.length > 0 && (
              <>
                {count > 0 && <div className="queue-divider">Depuis la playlist</div>}
                <ul className="queue-list">
                  {upcoming.map((t, i) => (
                    <li key={`${t.id}-${i}`} className="queue-row">
                      <button type="button" className="queue-row-body" onClick={() => onPlayFromPlaylist(t, i)}>
                        <TrackLine track={t} />
                      </button>
                    </li>
                  ))}
                </ul>
              </>
            )}
          </>
        )}
      </section>
      {recentlyPlayed.length > 0 && (
        <section className="queue-section queue-recent">
          <h3>Récemment joués</h3>
          <ul className="queue-list">
            {recentlyPlayed.slice(0, 5).map((t, i) => (
              <li key={`${t.id}-${i}`} className="queue-row is-dim">
                <TrackLine track={t} />
              </li>
            ))}
          </ul>
        </section>
      )}
    </motion.aside>
  );
}

const useSingleInstance = createSingleInstance();

/** Connected drawer: reads the player and the interface store when given nothing. */
export default function QueueDrawer(props: Partial<QueueDrawerProps>) {
  const st = usePlayerState();
  const act = usePlayerActions();
  const isQueueOpen = useUIStore((s) => s.isQueueOpen);
  const closeQueue = useUIStore((s) => s.closeQueue);
  const owner = useSingleInstance();
  if (!owner) return null;
  const merged: QueueDrawerProps = {
    open: props.open ?? isQueueOpen,
    onClose: props.onClose ?? closeQueue,
    currentTrack: props.currentTrack !== undefined ? props.currentTrack : st.currentTrack,
    queue: props.queue ?? st.queue,
    upcomingFromPlaylist: props.upcomingFromPlaylist ?? st.playlist.slice(st.currentTrackIndex + 1),
    onReorder: props.onReorder ?? act.setQueue,
    onRemove: props.onRemove ?? act.removeFromQueue,
    onClearQueue: props.onClearQueue ?? act.clearQueue,
    onPlayFromQueue:
      props.onPlayFromQueue ??
      ((track, i) => {
        const rest = st.queue.slice(i);
        act.playTrack(track, rest, 0);
        act.setQueue(st.queue.slice(i + 1));
      }),
    onPlayFromPlaylist: props.onPlayFromPlaylist ?? ((_t, i) => act.setTrackIndex(st.currentTrackIndex + 1 + i)),
    recentlyPlayed: props.recentlyPlayed ?? st.recentlyPlayed,
  };
  return <QueueDrawerPanel {...merged} />;
}
