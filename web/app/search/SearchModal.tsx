// The global search dialog: one fuzzy index over the catalog's tracks, playlists
// and genres, a command list driven from the keyboard (Up/Down, Enter) or the pointer.
// Shown while `searchOpen` of the interface store is true (the player's shortcuts
// toggle it on Ctrl+K / ⌘K).
import { useDeferredValue, useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import * as Dialog from '@radix-ui/react-dialog';
import { Command } from 'cmdk';
import { catalogPlaylists, catalogTracks, genreList, type CatalogPlaylist, type Genre, type Track } from '@/catalog';
import { useUIStore } from '@/shared/ui-store';
import { useSelectPlaylist } from '@/views/shared/screen-actions';
import type { SelectablePlaylist } from '@/views/shared/screen-props';
import { usePlayerActions } from '@/player';
import { createGlobalIndex, explorerPathForGenre } from '@/library/search/globalSearch';
import './SearchModal.css';

export interface SearchModalProps {
  /** Defaults to `searchOpen` of the interface store. */
  open?: boolean;
  onClose?: () => void;
  onSelectTrack?: (track: Track) => void;
  onSelectPlaylist?: (playlist: CatalogPlaylist) => void;
  onSelectGenre?: (genre: Genre) => void;
}

let sharedIndex: ReturnType<typeof createGlobalIndex<Track, CatalogPlaylist, Genre>> | null = null;
function globalIndex() {
  sharedIndex ??= createGlobalIndex<Track, CatalogPlaylist, Genre>(catalogTracks, catalogPlaylists, genreList);
  return sharedIndex;
}

export function SearchModal(props: SearchModalProps) {
  const storeOpen = useUIStore((s) => s.searchOpen);
  const closeSearch = useUIStore((s) => s.closeSearch);
  const { playTrack } = usePlayerActions();
  const navigate = useNavigate();

  const open = props.open ?? storeOpen;
  const close = props.onClose ?? closeSearch;
  const selectTrack = props.onSelectTrack ?? ((track: Track) => playTrack(track, [track], 0));
  const shellSelectPlaylist = useSelectPlaylist();
  const selectPlaylist =
    props.onSelectPlaylist ?? ((playlist: CatalogPlaylist) => shellSelectPlaylist(playlist as unknown as SelectablePlaylist));
  const selectGenre = props.onSelectGenre ?? ((genre: Genre) => navigate(explorerPathForGenre(genre)));

  const choose = (run: () => void) => {
    run();
    close();
  };

  return (
    <Dialog.Root open={open} onOpenChange={(next) => !next && close()}>
      <Dialog.Portal>
        <Dialog.Overlay className="search-modal-overlay" />
        <Dialog.Content className="search-modal" aria-label="Recherche" aria-describedby={undefined}>
          <Dialog.Title className="search-modal-title">Recherche</Dialog.Title>
          {/* Mounted only while open: every opening starts with an empty field. */}
          <SearchPanel
            onTrack={(track) => choose(() => selectTrack(track))}
            onPlaylist={(playlist) => choose(() => selectPlaylist(playlist))}
            onGenre={(genre) => choose(() => selectGenre(genre))}
          />
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

function SearchPanel({
  onTrack,
  onPlaylist,
  onGenre,
}: {
  onTrack: (track: Track) => void;
  onPlaylist: (playlist: CatalogPlaylist) => void;
  onGenre: (genre: Genre) => void;
}) {
  const [text, setText] = useState('');
  const deferred = useDeferredValue(text);
  const groups = useMemo(() => globalIndex().search(deferred), [deferred]);
  const hasText = deferred.trim() !== '';
  const empty = groups.tracks.length + groups.playlists.length + groups.genres.length === 0;

  // The highlighted result: the first one of each new result list, until the
  // user moves (Up/Down or pointer) within that list.
  const firstValue = groups.tracks[0]
    ? `track-${groups.tracks[0].id}`
    : groups.playlists[0]
      ? `playlist-${groups.playlists[0].id}`
      : groups.genres[0]
        ? `genre-${groups.genres[0].id}`
        : '';
  const [pick, setPick] = useState({ query: '', value: '' });
  const selected = pick.query === deferred ? pick.value : firstValue;

  return (
    <Command
      shouldFilter={false}
      label="Recherche"
      className="search-modal-command"
      loop
      value={selected}
      onValueChange={(value) => setPick({ query: deferred, value })}
    >
      <div className="search-modal-field">
        <span className="search-modal-field-icon" aria-hidden="true">
          ⌕
        </span>
        <Command.Input
          autoFocus
          value={text}
          onValueChange={setText}
          placeholder="Rechercher tracks, playlists, genres..."
          className="search-modal-input"
        />
        <kbd className="search-modal-kbd" aria-hidden="true">
          Échap
        </kbd>
      </div>
      <Command.List label="Recherche globale" className="search-modal-list">
        {!hasText && <div className="search-modal-hint">Tapez pour rechercher...</div>}
        {hasText && empty && (
          <div className="search-modal-empty" role="status">
            Aucun résultat pour &quot;{deferred}&quot;
          </div>
        )}
        {groups.tracks.length > 0 && (
          <Command.Group heading="Tracks">
            {groups.tracks.map((track) => (
              <Command.Item
                key={`track-${track.id}`}
                value={`track-${track.id}`}
                onSelect={() => onTrack(track)}
                className="search-modal-item"
              >
                🎵 {track.title} — {track.artist}
              </Command.Item>
            ))}
          </Command.Group>
        )}
        {groups.playlists.length > 0 && (
          <Command.Group heading="Playlists">
            {groups.playlists.map((playlist) => (
              <Command.Item
                key={`playlist-${playlist.id}`}
                value={`playlist-${playlist.id}`}
                onSelect={() => onPlaylist(playlist)}
                className="search-modal-item"
              >
                📀 {playlist.name}
              </Command.Item>
            ))}
          </Command.Group>
        )}
        {groups.genres.length > 0 && (
          <Command.Group heading="Genres">
            {groups.genres.map((genre) => (
              <Command.Item
                key={`genre-${genre.id}`}
                value={`genre-${genre.id}`}
                onSelect={() => onGenre(genre)}
                className="search-modal-item"
              >
                🎼 {genre.name}
              </Command.Item>
            ))}
          </Command.Group>
        )}
      </Command.List>
    </Command>
  );
}

export default SearchModal;
