// Track browser: genre chips, a text filter and the catalog's tracks as cards.
import { useDeferredValue, useMemo, useState } from 'react';
import { Search } from 'lucide-react';
import { PlaylistCover, catalogTracks, genreList } from '@/catalog';
import type { ScreenActions } from '../shared/screen-props';
import { useScreenActions } from '../shared/screen-actions';
import { useNarrowScreen } from '@/shared/platform';
import { browseFilter } from './trackFilter';
import '@/shared/ui/shared.css';
import '../browse-playlists/BrowsePlaylistsView.css';
import './BrowseView.css';


const FLUID = { width: '100%', height: 'auto', aspectRatio: '1 / 1' } as const;

export default function BrowseView(props: ScreenActions) {
  const { play } = useScreenActions(props);
  const narrow = useNarrowScreen();
  const [genre, setGenre] = useState('all');
  const [text, setText] = useState('');
  const deferredText = useDeferredValue(text);
  const tracks = useMemo(() => browseFilter(catalogTracks, genre, deferredText), [genre, deferredText]);

  return (
    <div className={`main-view browse-view${narrow ? ' is-mobile' : ''}`}>
      <h1 className="browse-title">Explorer</h1>
      <div className="browse-search">
        <Search size={18} aria-hidden="true" className="browse-search-icon" />
        <input
          type="text"
          className="browse-search-input"
          placeholder="Rechercher un morceau, un genre..."
          aria-label="Rechercher un morceau, un genre"
          value={text}
          onChange={(e) => setText(e.target.value)}
        />
      </div>
      <div className="browse-chips browse-genre-chips" role="group" aria-label="Genres">
        {genreList.map((g) => (
          <button
            key={g.id}
            type="button"
            className={`chip browse-chip${genre === g.id ? ' is-active' : ''}`}
            aria-pressed={genre === g.id}
            onClick={() => setGenre(g.id)}
          >
            <span aria-hidden="true">{g.icon}</span>
            {g.name}
          </button>
        ))}
      </div>
      {tracks.length === 0 ? (
        <p className="browse-empty" role="status">
          Aucun morceau trouvé
        </p>
      ) : (
        <ul className="browse-grid browse-track-grid">
          {tracks.map((track, index) => (
            <li key={track.id}>
              <button
                type="button"
                className="browse-track-card"
                aria-label={`Lire ${track.title} — ${track.subgenre}, ${track.bpm} BPM`}
                onClick={() => play(track, tracks, index)}
              >
                <span className="browse-track-art">
                  <PlaylistCover cover={track.cover} name={track.title} size={180} style={FLUID} />
                  <span className="browse-track-overlay" aria-hidden="true">
                    ▶
                  </span>
                  <span className="browse-track-badge">{track.bpm} BPM</span>
                </span>
                <span className="browse-card-name">{track.title}</span>
                <span className="browse-card-desc">{track.subgenre}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
