import { Suspense } from 'react';
import { Outlet, useLocation } from 'react-router';
import { Menu, X } from 'lucide-react';
import { MigrationBanner } from '@/views/compliance/MigrationBanner';
import { RouteSkeleton } from './components/RouteSkeleton';
import { BottomTabs } from './BottomTabs';
import { ErrorBoundary } from './ErrorBoundary';
import { LogoText } from './Logo';
import { Sidebar } from './Sidebar';
import { useNarrowScreen } from '@/shared/platform';
import { useUIStore } from '@/shared/ui-store';
import './Layout.css';

/** The frame around every signed-in screen. */
export function Layout() {
  const isNarrow = useNarrowScreen();
  const sidebarOpen = useUIStore((s) => s.sidebarOpen);
  const toggleSidebar = useUIStore((s) => s.toggleSidebar);
  const closeSidebar = useUIStore((s) => s.closeSidebar);
  const { pathname } = useLocation();

  return (
    <div className={`app-layout${isNarrow ? ' is-mobile-refonte' : ''}`}>
      <a className="skip-link" href="#main">
        Aller au contenu principal
      </a>
      {!isNarrow && (
        <header className="mobile-header">
          <button
            type="button"
            className="mobile-menu-toggle"
            aria-label={sidebarOpen ? 'Fermer la navigation' : 'Ouvrir la navigation'}
            aria-expanded={sidebarOpen}
            onClick={toggleSidebar}
          >
            {sidebarOpen ? <X size={20} aria-hidden="true" /> : <Menu size={20} aria-hidden="true" />}
          </button>
          <LogoText />
        </header>
      )}
      {sidebarOpen && <div className="sidebar-overlay" onClick={closeSidebar} aria-hidden="true" />}
      <div className={`sidebar-wrapper${sidebarOpen ? ' open' : ''}`}>
        {/* A failing sidebar stays in its column: the screen and the player go on. */}
        <ErrorBoundary variant="screen" area="sidebar" resetKey={pathname}>
          <Sidebar />
        </ErrorBoundary>
      </div>
      <main id="main" className="main-content" tabIndex={-1}>
        {/* A failing screen (or screen code that fails to load) stays in here: the
            sidebar, the player and the schedule go on; another route clears it. */}
        <ErrorBoundary variant="screen" area="route" resetKey={pathname}>
          <MigrationBanner />
          <Suspense fallback={<RouteSkeleton />}>
            <Outlet />
          </Suspense>
        </ErrorBoundary>
      </main>
      {isNarrow && <BottomTabs />}
    </div>
  );
}
