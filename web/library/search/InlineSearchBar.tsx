// The home screen's search bar: fuzzy search over the catalog with genre, tempo and
// energy chips, recent searches, and French voice input where the platform has it.
import { useDeferredValue, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import * as Popover from '@radix-ui/react-popover';
import { useSearchParams } from 'react-router';
import { Clock, Mic, MicOff, Search, X } from 'lucide-react';
import { catalogPlaylists, catalogTracks, type CatalogPlaylist, type Track } from '@/catalog';
import { capture } from '@/telemetry';
import {
  EMPTY_FILTERS,
  ENERGY_CHIPS,
  TEMPO_CHIPS,
  genreChipValues,
  isFilterActive,
  isRangeChipOn,
  toggleGenreChip,
  toggleRangeChip,
  type ChipChange,
  type SearchFilters,
} from './filters';
import { createInlineIndex } from './inlineSearch';
import { addRecentSearch, removeRecentSearch, useRecentSearches } from './recentSearches';
import { useVoiceSearch } from './useVoiceSearch';
import { VOICE_LANG } from './voiceText';
import '@/shared/ui/shared.css';
import './InlineSearchBar.css';

export interface InlineSearchBarProps {
  onSelectTrack: (track: Track) => void;
  onSelectPlaylist: (playlist: CatalogPlaylist) => void;
  onSelectGenre: (genre: string) => void;
}

let inlineIndex: ReturnType<typeof createInlineIndex<Track, CatalogPlaylist>> | null = null;
const GENRE_CHIPS = genreChipValues(catalogTracks);

export function InlineSearchBar({ onSelectTrack, onSelectPlaylist, onSelectGenre }: InlineSearchBarProps) {
  const [searchParams, setSearchParams] = useSearchParams();
  const [text, setText] = useState(() => searchParams.get('q') ?? '');
  const [filters, setFilters] = useState<SearchFilters>(EMPTY_FILTERS);
  const [open, setOpen] = useState(false);
  const recent = useRecentSearches();
  const rootRef = useRef<HTMLDivElement>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);

  const voice = useVoiceSearch((cleaned) => {
    setText(cleaned);
    setOpen(true);
    capture('voice_search_used', { query: cleaned, lang: VOICE_LANG });
  });

  const deferredText = useDeferredValue(text);
  const results = useMemo(() => {
    inlineIndex ??= createInlineIndex(catalogTracks, catalogPlaylists);
    return inlineIndex.search(deferredText, filters);
  }, [deferredText, filters]);

  const filtering = isFilterActive(filters);
  const showRecent = text === '' && !filtering && recent.length > 0;
  const resultCount = results.tracks.length + results.playlists.length + results.genres.length;
  // The panel always holds the chips, so it opens with the field: filtering works
  // before anything is typed.
  const panelShown = open;

  const applyChip = (change: ChipChange) => {
    setFilters(change.filters);
    setOpen(true);
    capture('chip_filter_applied', change.event);
  };

  const finish = () => {
    setText('');
    setOpen(false);
  };

  const chooseTrack = (track: Track) => {
    const query = text.trim();
    addRecentSearch(query || track.title);
    if (query) {
      setSearchParams(
        (prev) => {
          const next = new URLSearchParams(prev);
          next.set('q', query);
          return next;
        },
        { replace: true },
      );
    }
    finish();
    onSelectTrack(track);
  };

  const choosePlaylist = (playlist: CatalogPlaylist) => {
    addRecentSearch(text);
    finish();
    onSelectPlaylist(playlist);
  };

  const chooseGenre = (genre: string) => {
    addRecentSearch(genre);
    finish();
    onSelectGenre(genre);
  };

  const chooseRecent = (entry: string) => {
    setText(entry);
    setOpen(true);
    inputRef.current?.focus();
  };

  const onFieldKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Escape') {
      setOpen(false);
    } else if (event.key === 'Enter') {
      if (results.tracks[0]) chooseTrack(results.tracks[0]);
      else if (results.playlists[0]) choosePlaylist(results.playlists[0]);
      else if (results.genres[0]) chooseGenre(results.genres[0]);
    } else if (event.key === 'ArrowDown') {
      const first = panelRef.current?.querySelector<HTMLElement>('[data-result]');
      if (first) {
        event.preventDefault();
        first.focus();
      }
    }
  };

  // Up/Down walk the results; Escape goes back to the field.
  const onPanelKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const items = [...(panelRef.current?.querySelectorAll<HTMLElement>('[data-result]') ?? [])];
    const at = items.indexOf(document.activeElement as HTMLElement);
    if (event.key === 'ArrowDown' && at >= 0) {
      event.preventDefault();
      items[Math.min(at + 1, items.length - 1)]?.focus();
    } else if (event.key === 'ArrowUp' && at >= 0) {
      event.preventDefault();
      if (at === 0) inputRef.current?.focus();
      else items[at - 1]?.focus();
    } else if (event.key === 'Escape') {
      setOpen(false);
      inputRef.current?.focus();
    }
  };

  const shown = text !== '' ? text : voice.interim;

  return (
    <Popover.Root open={panelShown} onOpenChange={setOpen}>
      <Popover.Anchor asChild>
        <div className="inline-search" data-tour="search-bar" ref={rootRef}>
          <div className={`inline-search-field${voice.listening ? ' is-listening' : ''}`}>
            <Search className="inline-search-icon" size={18} aria-hidden="true" />
            <input
              ref={inputRef}
              type="search"
              className="inline-search-input"
              aria-label="Rechercher"
              placeholder={voice.listening ? 'Écoute en cours…' : 'Rechercher tracks, playlists, genres…'}
              value={shown}
              autoComplete="off"
              onFocus={() => setOpen(true)}
              onChange={(e) => {
                setText(e.target.value);
                setOpen(true);
              }}
              onKeyDown={onFieldKeyDown}
              aria-expanded={panelShown}
              aria-controls="inline-search-panel"
            />
            {shown !== '' && (
              <button
                type="button"
                className="inline-search-btn"
                aria-label="Effacer"
                onClick={() => {
                  setText('');
                  inputRef.current?.focus();
                }}
              >
                <X size={16} aria-hidden="true" />
              </button>
            )}
            {voice.supported && (
              <button
                type="button"
                className={`inline-search-btn inline-search-mic${voice.listening ? ' is-active' : ''}`}
                aria-label={voice.listening ? 'Arrêter la recherche vocale' : 'Recherche vocale'}
                title={voice.listening ? 'Arrêter' : 'Recherche vocale (FR)'}
                aria-pressed={voice.listening}
                onClick={() => (voice.listening ? voice.stop() : voice.start())}
              >
                {voice.listening ? <MicOff size={16} aria-hidden="true" /> : <Mic size={16} aria-hidden="true" />}
              </button>
            )}
          </div>
          {voice.error && (
            <p className="inline-search-error" role="alert">
              {voice.error}
            </p>
          )}
        </div>
      </Popover.Anchor>
      {/* A press outside the bar and its panel closes the panel; focus and keys stay with the field. */}
      <Popover.Content
        className="inline-search-panel"
        id="inline-search-panel"
        role={undefined}
        ref={panelRef}
        side="bottom"
        align="start"
        sideOffset={8}
        avoidCollisions={false}
        onKeyDown={onPanelKeyDown}
        onOpenAutoFocus={(event) => event.preventDefault()}
        onCloseAutoFocus={(event) => event.preventDefault()}
        onFocusOutside={(event) => event.preventDefault()}
        onEscapeKeyDown={(event) => event.preventDefault()}
        onPointerDownOutside={(event) => {
          if (rootRef.current?.contains(event.target as Node)) event.preventDefault();
        }}
      >
        {showRecent && (
          <section className="inline-search-section" aria-label="Recherches récentes">
            <h3 className="inline-search-heading">Recherches récentes</h3>
            <ul className="inline-search-list">
              {recent.map((entry) => (
                <li key={entry} className="inline-search-recent">
                  <button type="button" className="inline-search-row" data-result onClick={() => chooseRecent(entry)}>
                    <Clock size={14} aria-hidden="true" />
                    <span>{entry}</span>
                  </button>
                  <button
                    type="button"
                    className="inline-search-btn inline-search-remove"
                    aria-label={`Supprimer "${entry}" des recherches récentes`}
                    onClick={() => removeRecentSearch(entry)}
                  >
                    <X size={14} aria-hidden="true" />
                  </button>
                </li>
              ))}
            </ul>
          </section>
        )}

        <section className="inline-search-section" aria-label="Filtres">
          <div className="inline-search-heading-row">
            <h3 className="inline-search-heading">Filtres</h3>
            {filtering && (
              <button
                type="button"
                className="inline-search-clear-filters"
                aria-label="Effacer tous les filtres"
                onClick={() => setFilters(EMPTY_FILTERS)}
              >
                Effacer
              </button>
            )}
          </div>
          <div className="inline-search-chips" role="group" aria-label="Filtres">
            {GENRE_CHIPS.map((genre) => {
              const on = filters.genre.includes(genre);
              return (
                <button
                  key={`genre-${genre}`}
                  type="button"
                  className={`chip search-chip${on ? ' is-active' : ''}`}
                  aria-pressed={on}
                  onClick={() => applyChip(toggleGenreChip(filters, genre))}
                >
                  {genre}
                </button>
              );
            })}
            {TEMPO_CHIPS.map((chip) => {
              const on = isRangeChipOn(filters.bpm, chip);
              return (
                <button
                  key={`bpm-${chip.id}`}
                  type="button"
                  className={`chip search-chip search-chip--tempo${on ? ' is-active' : ''}`}
                  aria-pressed={on}
                  onClick={() => applyChip(toggleRangeChip(filters, 'bpm', chip))}
                >
                  {chip.label}
                </button>
              );
            })}
            {ENERGY_CHIPS.map((chip) => {
              const on = isRangeChipOn(filters.energy, chip);
              return (
                <button
                  key={`energy-${chip.id}`}
                  type="button"
                  className={`chip search-chip search-chip--energy${on ? ' is-active' : ''}`}
                  aria-pressed={on}
                  onClick={() => applyChip(toggleRangeChip(filters, 'energy', chip))}
                >
                  {chip.label}
                </button>
              );
            })}
          </div>
        </section>

        {!showRecent && resultCount === 0 && (deferredText.trim() !== '' || filtering) && (
          <p className="inline-search-empty" role="status">
            {filtering ? 'Aucun résultat avec ces filtres' : `Aucun résultat pour "${deferredText}"`}
          </p>
        )}

        {results.tracks.length > 0 && (
          <section className="inline-search-section" aria-label={filtering ? 'Tracks (filtré)' : 'Tracks'}>
            <h3 className="inline-search-heading">{filtering ? 'Tracks (filtré)' : 'Tracks'}</h3>
            <ul className="inline-search-list">
              {results.tracks.map((track) => (
                <li key={track.id}>
                  <button type="button" className="inline-search-row" data-result onClick={() => chooseTrack(track)}>
                    <span className="inline-search-row-title">{track.title}</span>
                    <span className="inline-search-row-sub">
                      {track.artist} · {track.genre}
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          </section>
        )}

        {results.playlists.length > 0 && (
          <section className="inline-search-section" aria-label="Playlists">
            <h3 className="inline-search-heading">Playlists</h3>
            <ul className="inline-search-list">
              {results.playlists.map((playlist) => (
                <li key={playlist.id}>
                  <button
                    type="button"
                    className="inline-search-row"
                    data-result
                    onClick={() => choosePlaylist(playlist)}
                  >
                    <span className="inline-search-row-title">{playlist.name}</span>
                  </button>
                </li>
              ))}
            </ul>
          </section>
        )}

        {results.genres.length > 0 && (
          <section className="inline-search-section" aria-label="Genres">
            <h3 className="inline-search-heading">Genres</h3>
            <ul className="inline-search-list">
              {results.genres.map((genre) => (
                <li key={genre}>
                  <button type="button" className="inline-search-row" data-result onClick={() => chooseGenre(genre)}>
                    <span className="inline-search-row-title">{genre}</span>
                  </button>
                </li>
              ))}
            </ul>
          </section>
        )}
      </Popover.Content>
    </Popover.Root>
  );
}

export default InlineSearchBar;
