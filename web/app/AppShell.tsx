import { lazy, Suspense, useCallback, useEffect, useState } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { AudioGraphProvider, MiniPlayer, PlayerBar } from '@/player';
import { isDesktopHost } from '@/desktop';
import { retryPendingAtStart } from '@/account/establishment/pending-sync';
import { useLikeSync } from '@/library';
import { useOptionalAuth } from '@/account';
import { readString, writeString } from '@/shared/persistence';
import { AppRoutes } from './routes';
import { ErrorBoundary } from './ErrorBoundary';
import { OverlayBoundary as Overlay } from './OverlayBoundary';
import { useSettings } from '@/settings';
import { KEY_IOS_INSTALL_PROMPT_DISMISSED } from '@/shared/storage-keys';
import { useUIStore } from '@/shared/ui-store';
import { loadToasts, toast } from '@/shared/ui/toast';

const SearchModal = lazy(() => import('./search/SearchModal'));
const AIDisclosureDialog = lazy(() => import('@/views/compliance/AIDisclosureDialog'));
const Onboarding = lazy(() => import('@/views/onboarding/Onboarding'));
const PlayerTour = lazy(() => import('@/views/tours/PlayerTour'));
const SAVChatWidget = lazy(() => import('@/support/widget/SAVChatWidget'));
const Toaster = lazy(() => loadToasts().then(({ Toaster }) => ({ default: Toaster })));

export function isSignInPath(pathname: string): boolean {
  return pathname.startsWith('/login') || pathname.startsWith('/auth/');
}

/** `?role=field` anywhere but /field lands on /field (replacing the entry). */
function useFieldRoleRedirect() {
  const { pathname, search } = useLocation();
  const navigate = useNavigate();
  useEffect(() => {
    if (new URLSearchParams(search).get('role') === 'field' && pathname !== '/field') {
      navigate('/field', { replace: true });
    }
  }, [pathname, search, navigate]);
}

const IOS_HINT =
  'Ajoutez Tunevara à votre écran d\'accueil pour une meilleure expérience — appuyez sur Partager puis "Sur l\'écran d\'accueil".';

/** Once, 2 s after start, on iPhone and iPad browsers not running stand-alone. */
function useIosInstallHint() {
  useEffect(() => {
    if (isDesktopHost()) return;
    const ua = navigator.userAgent;
    const isIos = /iPhone|iPad|iPod/.test(ua) || (ua.includes('Macintosh') && navigator.maxTouchPoints > 1);
    const standalone =
      (navigator as Navigator & { standalone?: boolean }).standalone === true ||
      (typeof window.matchMedia === 'function' && window.matchMedia('(display-mode: standalone)').matches);
    if (!isIos || standalone || readString(KEY_IOS_INSTALL_PROMPT_DISMISSED) !== null) return;
    const remember = () => writeString(KEY_IOS_INSTALL_PROMPT_DISMISSED, '1', '[AppShell]');
    const timer = setTimeout(() => {
      toast.info(IOS_HINT, { duration: 8000, onDismiss: remember, onAutoClose: remember });
    }, 2000);
    return () => clearTimeout(timer);
  }, []);
}

function useThemeAttribute(): 'light' | 'dark' {
  const [theme, setTheme] = useState<'light' | 'dark'>(() =>
    document.documentElement.getAttribute('data-theme') === 'light' ? 'light' : 'dark',
  );
  useEffect(() => {
    const observer = new MutationObserver(() =>
      setTheme(document.documentElement.getAttribute('data-theme') === 'light' ? 'light' : 'dark'),
    );
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
    return () => observer.disconnect();
  }, []);
  return theme;
}

/** Everything beside the routes: player area, overlays, dialogs, toasts. */
export function AppShell() {
  useLikeSync();
  useFieldRoleRedirect();
  useIosInstallHint();
  // Records the service has not accepted yet (identity, preferences, disclosure) go again.
  useEffect(() => retryPendingAtStart(), []);
  const { pathname } = useLocation();
  const { settings, showOnboarding, setShowOnboarding, setUserPrefs, hasAcknowledgedAIDisclosure } = useSettings();
  const setStartPlayerTour = useUIStore((s) => s.setStartPlayerTour);
  const theme = useThemeAttribute();
  const signedIn = Boolean(useOptionalAuth()?.user);

  // Field mode is an application of its own: no player, search, chat or tours over it.
  const field = pathname === '/field' || pathname.startsWith('/field/');
  const bare = isSignInPath(pathname) || field;
  const hidePlayer = bare || pathname === '/kiosk';

  const onOnboardingComplete = useCallback(
    (answers: Record<string, unknown>) => {
      setUserPrefs(answers);
      setShowOnboarding(false);
      setStartPlayerTour(true);
    },
    [setUserPrefs, setShowOnboarding, setStartPlayerTour],
  );

  return (
    <div className="app-shell">
      <AudioGraphProvider crossfadeSeconds={settings.crossfadeDuration ?? 3}>
        <AppRoutes />
        <div className="player-area" style={hidePlayer ? { display: 'none' } : undefined}>
          {/* The bar only shows and drives the player: if it fails, the decks (in the
              player provider) play on and its error card can be closed. */}
          <ErrorBoundary variant="overlay" area="player-bar">
            <PlayerBar />
            <MiniPlayer />
          </ErrorBoundary>
        </div>
      </AudioGraphProvider>

      {/* Each overlay has its own error boundary: a failing dialog or widget never
          takes the screens, the player or the schedule with it. */}
      {!bare && (
        <Overlay area="search">
          <SearchModal />
        </Overlay>
      )}

      {!bare && signedIn && (
        <Overlay area="support-widget">
          <SAVChatWidget />
        </Overlay>
      )}

      {/* The now-playing view, the queue drawer, the keyboard shortcuts and the
          track announcer are mounted by the player provider itself. */}

      {!hasAcknowledgedAIDisclosure && (
        <Overlay area="ai-disclosure">
          <AIDisclosureDialog />
        </Overlay>
      )}

      {!bare && hasAcknowledgedAIDisclosure && showOnboarding && (
        <Overlay area="onboarding">
          <Onboarding onComplete={onOnboardingComplete} />
        </Overlay>
      )}

      {!bare && hasAcknowledgedAIDisclosure && (
        <Overlay area="player-tour">
          <PlayerTour />
        </Overlay>
      )}

      <Suspense fallback={null}>
        <Toaster position="bottom-center" richColors closeButton expand visibleToasts={3} offset={100} theme={theme} />
      </Suspense>
    </div>
  );
}
