// Every playlist: a text search, three chip groups, the user's own playlists and the
// catalog as cards.
import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { ArrowLeft, Play, Search, X } from 'lucide-react';
import { PlaylistCover, catalogPlaylists, catalogTracks, gradientForName } from '@/catalog';
import { useUserPlaylists } from '@/library';
import type { ScreenActions } from '../shared/screen-props';
import { playList, useScreenActions } from '../shared/screen-actions';
import { tracksOfPlaylist } from '../shared/playlist-tracks';
import { useNarrowScreen } from '@/shared/platform';
import {
  CHIP_GROUPS,
  EMPTY_PLAYLIST_FILTER,
  chipLabel,
  chipValues,
  isPlaylistFilterActive,
  playlistCountText,
  playlistMatches,
  toggleChip,
  type PlaylistFilterState,
} from './playlistFilter';
import '@/shared/ui/shared.css';
import './BrowsePlaylistsView.css';


/** Covers fill their card whatever its width. */
const FLUID = { width: '100%', height: 'auto', aspectRatio: '1 / 1' } as const;

const GROUP_VALUES = CHIP_GROUPS.map((g) => ({ ...g, values: chipValues(catalogPlaylists, g.group) }));

export default function BrowsePlaylistsView(props: ScreenActions) {
  const { selectPlaylist, play } = useScreenActions(props);
  const navigate = useNavigate();
  const narrow = useNarrowScreen();
  const { playlists: userPlaylists } = useUserPlaylists();
  const [filter, setFilter] = useState<PlaylistFilterState>(EMPTY_PLAYLIST_FILTER);

  const filtering = isPlaylistFilterActive(filter);
  const matching = useMemo(() => catalogPlaylists.filter((p) => playlistMatches(p, filter)), [filter]);
  const reset = () => setFilter(EMPTY_PLAYLIST_FILTER);

  return (
    <div className={`main-view browse-playlists${narrow ? ' is-mobile' : ''}`}>
      <button type="button" className="browse-back" aria-label="Retour" onClick={() => navigate(-1)}>
        <ArrowLeft size={20} aria-hidden="true" />
      </button>
      <header className="browse-playlists-head">
        <h1 className="browse-title">Toutes les playlists</h1>
        <p className="browse-subtitle">{playlistCountText(matching.length, userPlaylists.length, filtering)}</p>
      </header>

      <div className="browse-search">
        <Search size={18} aria-hidden="true" className="browse-search-icon" />
        <input
          type="text"
          className="browse-search-input"
          placeholder="Rechercher une playlist…"
          aria-label="Rechercher une playlist"
          value={filter.text}
          onChange={(e) => setFilter((f) => ({ ...f, text: e.target.value }))}
        />
        {filter.text !== '' && (
          <button
            type="button"
            className="browse-search-clear"
            aria-label="Effacer la recherche"
            onClick={() => setFilter((f) => ({ ...f, text: '' }))}
          >
            <X size={16} aria-hidden="true" />
          </button>
        )}
      </div>

      <div className="browse-chip-groups">
        {GROUP_VALUES.filter((g) => g.values.length > 0).map((g) => (
          <div key={g.group} className="browse-chip-group" role="group" aria-label={g.title}>
            <span className="browse-chip-group-title">{g.title}</span>
            <div className="browse-chips">
              {g.values.map((value) => {
                const on = filter[g.group].includes(value);
                return (
                  <button
                    key={value}
                    type="button"
                    className={`chip browse-chip${on ? ' is-active' : ''}`}
                    aria-pressed={on}
                    onClick={() => setFilter((f) => toggleChip(f, g.group, value))}
                  >
                    {chipLabel(g.labels, value)}
                  </button>
                );
              })}
            </div>
          </div>
        ))}
      </div>

      {filtering && (
        <button type="button" className="browse-clear-all" onClick={reset}>
          Effacer tous les filtres
        </button>
      )}

      {!filtering && userPlaylists.length > 0 && (
        <section className="browse-section" aria-labelledby="browse-mine-title">
          <h2 className="browse-section-title" id="browse-mine-title">
            Mes playlists
          </h2>
          <ul className="browse-grid">
            {userPlaylists.map((p) => (
              <li key={p.id} className="browse-card">
                <button type="button" className="browse-card-open" onClick={() => selectPlaylist({ ...p })}>
                  {p.cover ? (
                    <PlaylistCover cover={p.cover} name={p.name} size={180} className="browse-card-cover" style={FLUID} />
                  ) : (
                    <span
                      className="browse-card-cover browse-card-gradient"
                      style={{ background: gradientForName(p.name) }}
                      aria-hidden="true"
                    >
                      🎵
                    </span>
                  )}
                  <span className="browse-card-name">{p.name}</span>
                  <span className="browse-card-desc">Playlist personnelle</span>
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}

      <section className="browse-section" aria-labelledby={filtering ? undefined : 'browse-catalog-title'} aria-label={filtering ? 'Résultats' : undefined}>
        {!filtering && (
          <h2 className="browse-section-title" id="browse-catalog-title">
            Catalogue
          </h2>
        )}
        {matching.length === 0 ? (
          <div className="browse-empty" role="status">
            <p>Aucune playlist ne correspond à vos filtres.</p>
            <button type="button" className="browse-clear-all" onClick={reset}>
              Réinitialiser
            </button>
          </div>
        ) : (
          <ul className="browse-grid">
            {matching.map((p) => (
              <li key={p.id} className="browse-card">
                <button type="button" className="browse-card-open" onClick={() => selectPlaylist(p)}>
                  <PlaylistCover cover={p.cover} name={p.name} icon={p.icon} size={180} className="browse-card-cover" style={FLUID} />
                  <span className="browse-card-name">{p.name}</span>
                  <span className="browse-card-desc">{p.description}</span>
                </button>
                <button
                  type="button"
                  className="browse-card-play"
                  aria-label={`Lecture ${p.name}`}
                  onClick={() => {
                    if (!playList(play, tracksOfPlaylist(p, catalogTracks))) selectPlaylist(p);
                  }}
                >
                  <Play size={18} fill="currentColor" aria-hidden="true" />
                </button>
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}
