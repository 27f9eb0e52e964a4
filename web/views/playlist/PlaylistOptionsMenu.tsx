// "Plus d'options": add the tracks to a user playlist or to the queue, library,
// share, and for the shop's own playlists edit and delete.
import * as Menu from '@radix-ui/react-dropdown-menu';
import { MoreHorizontal, Plus } from 'lucide-react';
import { useUserPlaylists } from '@/library';

const OWN_ONLY = 'Disponible uniquement pour vos playlists personnelles';

export interface PlaylistOptionsProps {
  playlistId: string;
  isUser: boolean;
  /** A catalog playlist of the service's defaults: it can join the library. */
  isDefault: boolean;
  isInLibrary: boolean;
  onAddAllTo: (target: { id: string; name: string }) => void;
  onCreateForAll: () => void;
  onAddAllToQueue: () => void;
  onToggleLibrary: () => void;
  onShare: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

export function PlaylistOptionsMenu(props: PlaylistOptionsProps) {
  const { playlists } = useUserPlaylists();
  const targets = playlists.filter((p) => p.id !== props.playlistId);
  return (
    <Menu.Root modal={false}>
      <Menu.Trigger asChild>
        <button type="button" className="playlist-icon-btn" aria-label="Plus d'options" title="Plus d'options">
          <MoreHorizontal size={22} aria-hidden="true" />
        </button>
      </Menu.Trigger>
      <Menu.Portal>
        <Menu.Content className="app-menu" align="start" sideOffset={6}>
          <Menu.Sub>
            <Menu.SubTrigger className="app-menu-item">Ajouter à la playlist</Menu.SubTrigger>
            <Menu.Portal>
              <Menu.SubContent className="app-menu" sideOffset={4}>
                {targets.length === 0 && <div className="app-menu-label">Aucune playlist personnelle</div>}
                {targets.map((p) => (
                  <Menu.Item key={p.id} className="app-menu-item" onSelect={() => props.onAddAllTo(p)}>
                    {p.name}
                  </Menu.Item>
                ))}
                <Menu.Separator className="app-menu-separator" />
                <Menu.Item className="app-menu-item" onSelect={props.onCreateForAll}>
                  <Plus size={16} aria-hidden="true" /> Créer une nouvelle playlist
                </Menu.Item>
              </Menu.SubContent>
            </Menu.Portal>
          </Menu.Sub>
          <Menu.Item className="app-menu-item" onSelect={props.onAddAllToQueue}>
            Ajouter à la file d&apos;attente
          </Menu.Item>
          {props.isDefault && (
            <Menu.Item className="app-menu-item" onSelect={props.onToggleLibrary}>
              {props.isInLibrary ? 'Retirer de la bibliothèque' : 'Ajouter à la bibliothèque'}
            </Menu.Item>
          )}
          <Menu.Item className="app-menu-item" onSelect={props.onShare}>
            Partager
          </Menu.Item>
          <Menu.Separator className="app-menu-separator" />
          {(
            [
              ['Modifier les informations', props.onEdit],
              ['Supprimer la playlist', props.onDelete],
            ] as const
          ).map(([label, onSelect]) => (
            <Menu.Item
              key={label}
              className="app-menu-item"
              disabled={!props.isUser}
              title={props.isUser ? undefined : OWN_ONLY}
              onSelect={onSelect}
            >
              {label}
            </Menu.Item>
          ))}
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}
