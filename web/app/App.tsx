import { BrowserRouter } from 'react-router';
import { AuthProvider } from '@/account';
import { ServiceProvider } from '@/service';
import { DesktopHooks } from '@/desktop';
import { PlayerProvider } from '@/player';
import { ScheduleEngineHost, ZonesProvider } from '@/programming';
import { AppShell } from './AppShell';
import { ErrorBoundary } from './ErrorBoundary';
import { SettingsProvider } from '@/settings';

/** Providers from the outside in; every inner one may use the outer ones. */
export function App() {
  return (
    <BrowserRouter>
      <DesktopHooks />
      {/* Before the player: on a login start the scheduled slot wins over resuming the last track. */}
      <ScheduleEngineHost />
      <ErrorBoundary>
        <AuthProvider>
          <ServiceProvider>
            <SettingsProvider>
              <ZonesProvider>
                <PlayerProvider>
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
