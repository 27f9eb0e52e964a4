// A track row's menu: to the queue, to a user playlist (or a new one), out of this
// playlist when it is the shop's own, and never play it again.
import * as Menu from '@radix-ui/react-dropdown-menu';
import { Plus } from 'lucide-react';
import { toast } from '@/shared/ui/toast';
import type { Track } from '@/catalog';
import { banTrackWithUndo, unbanTrack, useUserPlaylists } from '@/library';
import { usePlayerActions } from '@/player';
import { capture } from '@/telemetry';

export interface TrackRowMenuProps {
  track: Track;
  /** The user playlist shown, when the track can be taken out of it. */
  ownPlaylistId: string | null;
  banned: boolean;
  onCreateWithTrack: (track: Track) => void;
}

export function TrackRowMenu({ track, ownPlaylistId, banned, onCreateWithTrack }: TrackRowMenuProps) {
  const { playlists, addTrack, removeTrack } = useUserPlaylists();
  const { addToQueue } = usePlayerActions();
  const targets = playlists.filter((p) => p.id !== ownPlaylistId);

  const toQueue = () => {
    addToQueue(track);
    toast.success('Ajoutée à la file');
    capture('queue_added', { trackId: track.id, source: 'track-row' });
  };
  const toPlaylist = (p: { id: string; name: string }) => {
    addTrack(p.id, track.id);
    toast.success(`Ajoutée à "${p.name}"`);
    capture('track_added_to_playlist', { trackId: track.id, playlistId: p.id });
  };

  return (
    <Menu.Root modal={false}>
      <Menu.Trigger asChild>
        <button
          type="button"
          className="playlist-icon-btn playlist-row-add"
          aria-label={`Ajouter ${track.title} à une playlist`}
          onClick={(e) => e.stopPropagation()}
          onKeyDown={(e) => e.stopPropagation()}
        >
          <Plus size={18} aria-hidden="true" />
        </button>
      </Menu.Trigger>
      <Menu.Portal>
        <Menu.Content className="app-menu" align="end" sideOffset={4} onClick={(e) => e.stopPropagation()}>
          <Menu.Item className="app-menu-item" disabled={banned} onSelect={toQueue}>
            Ajouter à la file d&apos;attente
          </Menu.Item>
          <Menu.Label className="app-menu-label">Ajouter à une playlist…</Menu.Label>
          {targets.length === 0 && <div className="app-menu-label">Aucune playlist personnelle</div>}
          {targets.map((p) => (
            <Menu.Item key={p.id} className="app-menu-item" onSelect={() => toPlaylist(p)}>
              {p.name}
            </Menu.Item>
          ))}
          <Menu.Item className="app-menu-item" onSelect={() => onCreateWithTrack(track)}>
            <Plus size={16} aria-hidden="true" /> Créer une nouvelle playlist
          </Menu.Item>
          <Menu.Separator className="app-menu-separator" />
          {ownPlaylistId && (
            <Menu.Item
              className="app-menu-item"
              onSelect={() => {
                removeTrack(ownPlaylistId, track.id);
                toast.success('Retirée de la playlist');
              }}
            >
              Retirer de cette playlist
            </Menu.Item>
          )}
          {banned ? (
            <Menu.Item className="app-menu-item" onSelect={() => unbanTrack(track.id)}>
              Débannir
            </Menu.Item>
          ) : (
            <Menu.Item className="app-menu-item" onSelect={() => banTrackWithUndo(track)}>
              Ne plus jamais jouer ce morceau
            </Menu.Item>
          )}
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}
