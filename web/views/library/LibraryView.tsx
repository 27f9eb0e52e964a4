// "Ma bibliothèque": the service's catalogue, liked tracks, history, the shop's
// playlists and the tracks it banned, one tab each (`/library/:tab` or `?tab=`).
import { useState } from 'react';
import { useNavigate, useParams, useSearchParams } from 'react-router';
import type { Track } from '@/catalog';
import { useNarrowScreen } from '@/shared/platform';
import type { ScreenActions } from '../shared/screen-props';
import { useScreenActions } from '../shared/screen-actions';
import type { FollowMode } from '../shared/FollowDialog';
import { CatalogueTab } from './CatalogueTab';
import { LIBRARY_TABS, libraryTab, type LibraryTabId } from './libraryTabs';
import { PlaylistsTab } from './PlaylistsTab';
import { BannedTab, FavoritesTab, HistoryTab } from './TrackTabs';
import '@/shared/ui/shared.css';
import './LibraryView.css';

export interface LibraryViewProps {
  onSelectTrack?: ScreenActions['onPlayTrack'];
  onNavigate?: (to: string) => void;
  currentTrackId: number | null;
  isPlaying: boolean;
}

export default function LibraryView({ onSelectTrack, onNavigate, currentTrackId, isPlaying }: LibraryViewProps) {
  const { tab: pathTab } = useParams();
  const [search] = useSearchParams();
  const navigate = useNavigate();
  const narrow = useNarrowScreen();
  const screen = useScreenActions({ onPlayTrack: onSelectTrack });
  const [followMode, setFollowMode] = useState<FollowMode>('follow');
  const tab = libraryTab(pathTab, search.get('tab'));
  const go = onNavigate ?? ((to: string) => navigate(to));

  const trackProps = {
    currentTrackId,
    isPlaying,
    onPlay: (track: Track) => screen.play(track, [track], 0),
    onNavigate: go,
  };
  const select = (id: LibraryTabId) => navigate(`/library/${id}`, { replace: true });

  return (
    <div className={`main-view library-view${narrow ? ' is-mobile' : ''}`}>
      <h1 className="library-title">Ma bibliothèque</h1>
      <div className="library-tabs" role="tablist" aria-label="Sections de la bibliothèque">
        {LIBRARY_TABS.map((t) => (
          <button
            key={t.id}
            type="button"
            role="tab"
            id={`library-tab-${t.id}`}
            aria-selected={tab === t.id}
            aria-controls="library-panel"
            className={`library-tab${tab === t.id ? ' is-active' : ''}`}
            onClick={() => select(t.id)}
          >
            {t.label}
          </button>
        ))}
      </div>
      <section id="library-panel" role="tabpanel" aria-labelledby={`library-tab-${tab}`} className="library-panel">
        {tab === 'catalogue' && <CatalogueTab followMode={followMode} setFollowMode={setFollowMode} />}
        {tab === 'favorites' && <FavoritesTab {...trackProps} />}
        {tab === 'history' && <HistoryTab {...trackProps} />}
        {tab === 'banned' && <BannedTab {...trackProps} />}
        {tab === 'playlists' && (
          <PlaylistsTab currentTrackId={currentTrackId} isPlaying={isPlaying} onOpen={screen.selectPlaylist} onNavigate={go} />
        )}
      </section>
    </div>
  );
}
