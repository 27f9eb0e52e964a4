// The player bar's add menu: to the front of the queue, to a user playlist, or
// to a playlist created on the spot.
import { useEffect, useRef, useState } from 'react';
import { Plus } from 'lucide-react';
import { toast } from '@/shared/ui/toast';
import type { Track } from '@/catalog';
import { useUserPlaylists } from '@/library';
import { capture } from '@/telemetry';
import { usePlayerActions } from '../player-context';

export function AddMenu({ track, onClose, anchor }: { track: Track; onClose: () => void; anchor: React.RefObject<HTMLElement | null> }) {
  const { playlists, create, addTrack } = useUserPlaylists();
  const { addToQueue } = usePlayerActions();
  const [creating, setCreating] = useState(false);
  const [name, setName] = useState('');
  const menuRef = useRef<HTMLDivElement>(null);
  const inputRef = useRef<HTMLInputElement>(null);

  const close = () => {
    setCreating(false);
    setName('');
    onClose();
  };

  useEffect(() => {
    const onDown = (e: MouseEvent) => {
      const t = e.target as Node;
      if (menuRef.current?.contains(t) || anchor.current?.contains(t)) return;
      close();
    };
    document.addEventListener('mousedown', onDown);
    return () => document.removeEventListener('mousedown', onDown);
  });

  const addToFront = () => {
    addToQueue(track);
    capture('queue_added', { trackId: track.id, source: 'player' });
    toast.success('Ajoutée à la file');
    close();
  };

  const addTo = (id: string, plName: string) => {
    addTrack(id, track.id);
    capture('track_added_to_playlist', { trackId: track.id, playlistId: id, source: 'player' });
    toast.success(`Ajoutée à "${plName}"`);
    close();
  };

  const openForm = () => {
    setCreating(true);
    setTimeout(() => inputRef.current?.focus(), 30);
  };

  const submit = () => {
    const trimmed = name.trim();
    if (!trimmed) return;
    const pl = create(trimmed);
    if (pl?.id) {
      addTrack(pl.id, track.id);
      capture('track_added_to_playlist', { trackId: track.id, playlistId: pl.id, viaCreate: true, source: 'player' });
      toast.success(`Ajoutée à "${trimmed}"`);
    }
    close();
  };

  return (
    <div className="player-add-menu" role="menu" ref={menuRef}>
      <button type="button" role="menuitem" className="player-add-menu-item player-add-menu-queue" onClick={addToFront}>
        Ajouter à la file d'attente
      </button>
      <div className="player-add-menu-divider" role="separator" />
      <div className="player-add-menu-heading">Ajouter à une playlist…</div>
      {!creating &&
        (playlists.length === 0 ? (
          <div className="player-add-menu-empty">Aucune playlist personnelle</div>
        ) : (
          playlists.map((p) => (
            <button key={p.id} type="button" role="menuitem" className="player-add-menu-item" onClick={() => addTo(p.id, p.name)}>
              {p.name}
            </button>
          ))
        ))}
      {creating ? (
        <form
          className="player-add-create"
          onSubmit={(e) => {
            e.preventDefault();
            submit();
          }}
        >
          <input
            ref={inputRef}
            className="player-add-create-input"
            placeholder="Nom de la playlist"
            aria-label="Nom de la playlist"
            maxLength={60}
            value={name}
            onChange={(e) => setName(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Escape') {
                e.stopPropagation();
                setCreating(false);
                setName('');
              }
            }}
          />
          <div className="player-add-create-actions">
            <button
              type="button"
              onClick={() => {
                setCreating(false);
                setName('');
              }}
            >
              Annuler
            </button>
            <button type="submit" disabled={!name.trim()}>
              Créer
            </button>
          </div>
        </form>
      ) : (
        <button type="button" role="menuitem" className="player-add-menu-create" onClick={openForm}>
          <Plus size={14} aria-hidden="true" /> Créer une nouvelle playlist
        </button>
      )}
    </div>
  );
}
