// The route table: open routes outside the layout, signed-in routes inside the
// guard and the layout. Every screen loads on first use.
import { lazy, Suspense, type ComponentType, type LazyExoticComponent } from 'react';
import { Route, Routes, useLocation, useNavigate } from 'react-router';
import { RequireAuth } from '@/account';
import { usePlayerActions, usePlayerState } from '@/player';
import type { ScreenActions, SelectablePlaylist } from '@/views/shared/screen-props';
import { useSelectPlaylist } from '@/views/shared/screen-actions';
import type { EmployeeViewProps } from '@/views/employee/EmployeeView';
import { RouteSkeleton } from './components/RouteSkeleton';
import { ErrorBoundary } from './ErrorBoundary';
import { Layout } from './Layout';
import { useUIStore } from '@/shared/ui-store';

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
const KioskView = typed<{ currentTrack: unknown; isPlaying: boolean; onExit: () => void }>(
  () => import('@/player/views/KioskView'),
);

const HomeView = typed<ScreenActions>(() => import('@/views/home/HomeView'));
const ExplorerView = typed<ScreenActions>(() => import('@/views/explorer/ExplorerView'));
const BrowseView = typed<ScreenActions>(() => import('@/views/browse/BrowseView'));
const BrowsePlaylistsView = typed<ScreenActions>(() => import('@/views/browse-playlists/BrowsePlaylistsView'));
const PlaylistView = typed<ScreenActions & { playlist: SelectablePlaylist | null }>(
  () => import('@/views/playlist/PlaylistView'),
);
interface LibraryProps {
  onSelectTrack: ScreenActions['onPlayTrack'];
  onNavigate: (to: string) => void;
  currentTrackId: number | null;
  isPlaying: boolean;
}
const LibraryView = typed<LibraryProps>(() => import('@/views/library/LibraryView'));
const ScheduleView = typed<object>(() => import('@/programming/ScheduleView'));
const ZonesView = typed<object>(() => import('@/programming/ZonesView'));
const SettingsView = typed<{ initialSection?: 'certificate' }>(() => import('@/views/settings/SettingsView'));
const EmployeeView = typed<EmployeeViewProps>(() => import('@/views/employee/EmployeeView'));
const SAVChat = typed<object>(() => import('@/support/SAVChat'));
const NotFoundView = typed<object>(() => import('./components/NotFoundView'));

// Routes that follow the player's state re-render on their own, not the whole table.
function KioskRoute() {
  const navigate = useNavigate();
  const { currentTrack, isPlaying } = usePlayerState();
  return <KioskView currentTrack={currentTrack} isPlaying={isPlaying} onExit={() => navigate('/')} />;
}

function LibraryRoute({ onPlayTrack }: { onPlayTrack: ScreenActions['onPlayTrack'] }) {
  const navigate = useNavigate();
  const { currentTrack, isPlaying } = usePlayerState();
  return (
    <LibraryView
      onSelectTrack={onPlayTrack}
      onNavigate={(to) => navigate(to)}
      currentTrackId={currentTrack?.id ?? null}
      isPlaying={isPlaying}
    />
  );
}

function EmployeeRoute() {
  const navigate = useNavigate();
  const state = usePlayerState();
  const actions = usePlayerActions();
  const { currentTrack, playlist, currentTrackIndex } = state;
  return (
    <EmployeeView
      currentTrack={currentTrack}
      isPlaying={state.isPlaying}
      onPlayPause={() => actions.setIsPlaying((p) => !p)}
      onNext={() => {
        if (currentTrackIndex + 1 < playlist.length) actions.setTrackIndex(currentTrackIndex + 1);
      }}
      onPrevious={currentTrackIndex > 0 ? () => actions.setTrackIndex(currentTrackIndex - 1) : undefined}
      onLike={currentTrack ? () => actions.toggleLike(currentTrack.id) : undefined}
      isLiked={currentTrack ? state.isLiked(currentTrack.id) : false}
      currentTime={state.currentTime}
      duration={state.duration}
      onSeek={actions.seek}
      volume={state.volume}
      onVolumeChange={actions.setVolume}
      onSwitchAmbiance={() => navigate('/explorer')}
    />
  );
}

/** An open route's screen: its failure stays on its page, the player goes on. */
function Open({ children }: { children: React.ReactNode }) {
  const { pathname } = useLocation();
  return (
    <ErrorBoundary variant="screen" area="route" resetKey={pathname}>
      <Suspense fallback={<RouteSkeleton />}>{children}</Suspense>
    </ErrorBoundary>
  );
}

export function AppRoutes() {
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
      <Route path="/kiosk" element={<Open><KioskRoute /></Open>} />

      <Route element={<RequireAuth><Layout /></RequireAuth>}>
        <Route index element={<HomeView onSelectPlaylist={onSelectPlaylist} onPlayTrack={onPlayTrack} />} />
        <Route path="explorer" element={<ExplorerView onPlayTrack={onPlayTrack} />} />
        <Route path="browse" element={<BrowseView onPlayTrack={onPlayTrack} />} />
        <Route path="playlists" element={<BrowsePlaylistsView onSelectPlaylist={onSelectPlaylist} onPlayTrack={onPlayTrack} />} />
        <Route path="playlist/:id" element={<PlaylistView playlist={currentPlaylist} onPlayTrack={onPlayTrack} />} />
        <Route path="schedule" element={<ScheduleView />} />
        <Route path="library" element={<LibraryRoute onPlayTrack={onPlayTrack} />} />
        <Route path="library/:tab" element={<LibraryRoute onPlayTrack={onPlayTrack} />} />
        <Route path="settings" element={<SettingsView />} />
        <Route path="certificate" element={<SettingsView initialSection="certificate" />} />
        <Route path="employee" element={<EmployeeRoute />} />
        <Route path="sav" element={<SAVChat />} />
        <Route path="zones" element={<ZonesView />} />
        <Route path="*" element={<NotFoundView />} />
      </Route>
    </Routes>
  );
}
