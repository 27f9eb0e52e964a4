// "Modifier les informations" of a user playlist: cover photo, name, description.
import { useEffect, useRef, useState } from 'react';
import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import { toast } from '@/shared/ui/toast';
import { PlaylistCover } from '@/catalog';
import { safeStoredCover, userPlaylistActions, type UserPlaylist, type UserPlaylistMeta } from '@/library';
import { capture } from '@/telemetry';
import { encodeCover } from './coverImage';
import '@/shared/ui/dialog.css';
import '../shared/dialogs.css';

/** The fields that differ from the playlist, as `updateMeta` takes them. */
export function editChanges(
  playlist: Pick<UserPlaylist, 'name' | 'description' | 'cover'>,
  form: { name: string; description: string; cover: string | null },
): UserPlaylistMeta {
  const changes: UserPlaylistMeta = {};
  if (form.name.trim() && form.name !== playlist.name) changes.name = form.name.trim();
  if (form.description !== (playlist.description ?? '')) changes.description = form.description;
  if (form.cover !== (playlist.cover ?? null)) changes.cover = form.cover;
  return changes;
}

export function EditPlaylistDialog({ playlist, onClose }: { playlist: UserPlaylist; onClose: () => void }) {
  const [name, setName] = useState(playlist.name);
  const [description, setDescription] = useState(playlist.description ?? '');
  const [cover, setCover] = useState<string | null>(safeStoredCover(playlist.cover));
  const [reading, setReading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const nameInput = useRef<HTMLInputElement>(null);
  const fileInput = useRef<HTMLInputElement>(null);

  useEffect(() => {
    const timer = setTimeout(() => nameInput.current?.focus(), 30);
    return () => clearTimeout(timer);
  }, []);

  const onFile = async (file: File | undefined) => {
    if (fileInput.current) fileInput.current.value = '';
    if (!file) return;
    setError(null);
    setReading(true);
    try {
      setCover(await encodeCover(file));
    } catch (e) {
      setError(e instanceof Error ? e.message : 'Impossible de lire cette image.');
    } finally {
      setReading(false);
    }
  };

  const save = () => {
    const changes = editChanges(playlist, { name, description, cover });
    const fields = Object.keys(changes);
    if (fields.length > 0 && !userPlaylistActions.updateMeta(playlist.id, changes)) {
      // Storage is full: put the playlist back as it is stored, and say so.
      userPlaylistActions.updateMeta(playlist.id, {
        name: playlist.name,
        description: playlist.description,
        cover: playlist.cover,
      });
      toast.error("Modifications non enregistrées : l'espace de stockage de l'application est plein.");
      return;
    }
    capture('playlist_edited', { playlistId: playlist.id, fieldsChanged: fields });
    onClose();
  };

  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-box app-dialog playlist-edit" aria-describedby={undefined}>
          <Dialog.Close className="app-dialog-close" aria-label="Fermer">
            <X size={18} aria-hidden="true" />
          </Dialog.Close>
          <Dialog.Title className="app-dialog-title">Modifier les informations</Dialog.Title>
          <form
            onSubmit={(e) => {
              e.preventDefault();
              if (name.trim() && !reading) save();
            }}
          >
            <div className="playlist-edit-cover">
              <PlaylistCover cover={cover} name={name || playlist.name} size={120} />
              <div className="playlist-edit-cover-actions">
                <button type="button" className="btn btn-ghost" disabled={reading} onClick={() => fileInput.current?.click()}>
                  {reading ? 'Chargement…' : cover ? 'Changer la photo' : 'Ajouter une photo'}
                </button>
                {cover && !reading && (
                  <button type="button" className="btn btn-ghost" onClick={() => setCover(null)}>
                    Retirer la photo
                  </button>
                )}
                <input
                  ref={fileInput}
                  type="file"
                  accept="image/*"
                  hidden
                  aria-label="Photo de la playlist"
                  onChange={(e) => void onFile(e.target.files?.[0])}
                />
              </div>
            </div>
            {error && (
              <p className="app-dialog-error" role="alert">
                {error}
              </p>
            )}
            <label htmlFor="playlist-edit-name">Nom de la playlist</label>
            <input
              id="playlist-edit-name"
              ref={nameInput}
              type="text"
              maxLength={60}
              required
              value={name}
              onChange={(e) => setName(e.target.value)}
            />
            <label htmlFor="playlist-edit-desc">Description</label>
            <textarea
              id="playlist-edit-desc"
              maxLength={200}
              rows={3}
              placeholder="Décrivez l'ambiance de votre playlist…"
              value={description}
              onChange={(e) => setDescription(e.target.value)}
            />
            <div className="app-dialog-actions">
              <button type="button" className="btn btn-ghost" onClick={onClose}>
                Annuler
              </button>
              <button type="submit" className="btn btn-primary" disabled={!name.trim() || reading}>
                Enregistrer
              </button>
            </div>
          </form>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
