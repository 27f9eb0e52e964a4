// The route table: open routes outside the layout, signed-in routes inside the
// guard and the layout. Every screen loads on first use.
import { lazy, Suspense, type ComponentType, type LazyExoticComponent } from 'react';
import { Route, Routes, useNavigate } from 'react-router';
import { RequireAuth } from '@/account';
import { usePlayerActions } from '@/player';
import type { ScreenActions, SelectablePlaylist } from '@/views/screen-props';
import { capture } from '@/telemetry/capture';
import { RouteSkeleton } from './components/RouteSkeleton';
import { Layout } from './Layout';
import { useUIStore } from './ui-store';

// Screens loaded on first use; their props are what the shell hands them.
type Lazy<P> = LazyExoticComponent<ComponentType<P>>;
const typed = <P,>(loader: () => Promise<{ default: ComponentType<never> }>) =>
  lazy(loader as unknown as () => Promise<{ default: ComponentType<P> }>) as Lazy<P>;

const LoginView = typed<object>(() => import('@/account/views/LoginView'));
const AuthCallback = typed<object>(() => import('@/account/views/AuthCallback'));
const ForgotPasswordView = typed<object>(() => import('@/account/views/ForgotPasswordView'));
const PasswordRecoveryView = typed<{ mode: 'set' | 'reset' }>(() => import('@/account/views/PasswordRecoveryView'));
const AuthWelcomeView = typed<object>(() => import('@/account/views/AuthWelcomeView'));
const FieldModeApp = typed<object>(() => import('@/field/FieldModeApp'));
const KioskView = typed<{ onExit: () => void }>(() => import('@/player/views/KioskView'));

const HomeView = typed<ScreenActions>(() => import('@/views/home/HomeView'));
const ExplorerView = typed<ScreenActions>(() => import('@/views/explorer/ExplorerView'));
const BrowseView = typed<ScreenActions>(() => import('@/views/browse/BrowseView'));
const BrowsePlaylistsView = typed<ScreenActions>(() => import('@/views/browse/BrowsePlaylistsView'));
const PlaylistView = typed<ScreenActions & { playlist: SelectablePlaylist | null }>(
  () => import('@/views/playlist/PlaylistView'),
);
const LibraryView = typed<{ onSelectTrack: ScreenActions['onPlayTrack']; onNavigate: (to: string) => void }>(
  () => import('@/views/library/LibraryView'),
);
const ScheduleView = typed<object>(() => import('@/programming/ScheduleView'));
const ZonesView = typed<object>(() => import('@/programming/ZonesView'));
const SettingsView = typed<{ initialSection?: 'certificate' }>(() => import('@/views/settings/SettingsView'));
const EmployeeView = typed<{ onSwitchAmbiance: () => void }>(() => import('@/views/employee/EmployeeView'));
const SAVChat = typed<object>(() => import('@/support/SAVChat'));
const NotFoundView = typed<object>(() => import('./components/NotFoundView'));

function Open({ children }: { children: React.ReactNode }) {
  return <Suspense fallback={<RouteSkeleton />}>{children}</Suspense>;
}

/** Stores the playlist as the current one, records it, and opens its screen. */
export function useSelectPlaylist() {
  const navigate = useNavigate();
  const setCurrentPlaylist = useUIStore((s) => s.setCurrentPlaylist);
  return (playlist: SelectablePlaylist) => {
    setCurrentPlaylist(playlist);
    capture('playlist_played', {
      playlistId: playlist.id,
      name: playlist.name,
      trackCount: Array.isArray(playlist.trackIds) ? playlist.trackIds.length : 0,
      source: 'manual',
    });
    navigate(`/playlist/${encodeURIComponent(playlist.id)}`);
  };
}

export function AppRoutes() {
  const navigate = useNavigate();
  const player = usePlayerActions();
  const onPlayTrack = player.playTrack as unknown as ScreenActions['onPlayTrack'];
  const onSelectPlaylist = useSelectPlaylist();
  const currentPlaylist = useUIStore((s) => s.currentPlaylist);

  return (
    <Routes>
      <Route path="/login" element={<Open><LoginView /></Open>} />
      <Route path="/auth/callback" element={<Open><AuthCallback /></Open>} />
      <Route path="/auth/forgot-password" element={<Open><ForgotPasswordView /></Open>} />
      <Route path="/auth/set-password" element={<Open><PasswordRecoveryView mode="set" /></Open>} />
      <Route path="/auth/reset-password" element={<Open><PasswordRecoveryView mode="reset" /></Open>} />
      <Route path="/auth/welcome" element={<Open><AuthWelcomeView /></Open>} />
      <Route path="/field/*" element={<Open><FieldModeApp /></Open>} />
      <Route path="/kiosk" element={<Open><KioskView onExit={() => navigate('/')} /></Open>} />

      <Route element={<RequireAuth><Layout /></RequireAuth>}>
        <Route index element={<HomeView onSelectPlaylist={onSelectPlaylist} onPlayTrack={onPlayTrack} />} />
        <Route path="explorer" element={<ExplorerView onPlayTrack={onPlayTrack} />} />
        <Route path="browse" element={<BrowseView onPlayTrack={onPlayTrack} />} />
        <Route path="playlists" element={<BrowsePlaylistsView onSelectPlaylist={onSelectPlaylist} onPlayTrack={onPlayTrack} />} />
        <Route path="playlist/:id" element={<PlaylistView playlist={currentPlaylist} onPlayTrack={onPlayTrack} />} />
        <Route path="schedule" element={<ScheduleView />} />
        <Route path="library" element={<LibraryView onSelectTrack={onPlayTrack} onNavigate={(to) => navigate(to)} />} />
        <Route path="library/:tab" element={<LibraryView onSelectTrack={onPlayTrack} onNavigate={(to) => navigate(to)} />} />
        <Route path="settings" element={<SettingsView />} />
        <Route path="certificate" element={<SettingsView initialSection="certificate" />} />
        <Route path="employee" element={<EmployeeView onSwitchAmbiance={() => navigate('/explorer')} />} />
        <Route path="sav" element={<SAVChat />} />
        <Route path="zones" element={<ZonesView />} />
        <Route path="*" element={<NotFoundView />} />
      </Route>
    </Routes>
  );
}
