import { BrowserRouter } from 'react-router';
import { AuthProvider } from '@/account';
import { ServiceProvider } from '@/service';
import { DesktopHooks } from '@/desktop';
import { PlayerProvider } from '@/player';
import { ScheduleEngineHost, ZonesProvider } from '@/programming';
import { AppShell } from './AppShell';
import { ErrorBoundary } from './ErrorBoundary';
import { OverlayBoundary } from './OverlayBoundary';
import { SettingsProvider } from '@/settings';

/** Providers from the outside in; every inner one may use the outer ones. */
export function App() {
  return (
    <BrowserRouter>
      <DesktopHooks />
      {/* Before the player: on a login start the scheduled slot wins over resuming the last track. */}
      <ScheduleEngineHost />
      {/* The root boundary catches only what escapes the shell: screens and overlays
          have their own (Layout, AppShell), so the player and the schedule go on. */}
      <ErrorBoundary variant="root">
        <AuthProvider>
          <ServiceProvider>
            <SettingsProvider>
              <ZonesProvider>
                <PlayerProvider overlayBoundary={OverlayBoundary}>
                  <AppShell />
                </PlayerProvider>
              </ZonesProvider>
            </SettingsProvider>
          </ServiceProvider>
        </AuthProvider>
      </ErrorBoundary>
    </BrowserRouter>
  );
}
