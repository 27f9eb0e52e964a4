import { Link, useLocation } from 'react-router';
import { isNavActive } from './nav-active';
import { Home, Library, CalendarClock, MoreHorizontal } from 'lucide-react';

const TABS = [
  { to: '/', label: 'Accueil', icon: Home, end: true },
  { to: '/library', label: 'Bibliothèque', icon: Library, end: false },
  { to: '/schedule', label: 'Programmation', icon: CalendarClock, end: false },
  { to: '/settings', label: 'Plus', icon: MoreHorizontal, end: false },
] as const;

interface NativeShell {
  Capacitor?: { isNativePlatform?: () => boolean; Plugins?: { Haptics?: { selectionChanged?: () => unknown } } };
}

/** A selection tick in the native mobile shell, or a 5 ms vibration where offered. */
function tick() {
  try {
    const shell = (window as unknown as NativeShell).Capacitor;
    const haptics = shell?.isNativePlatform?.() ? shell.Plugins?.Haptics : undefined;
    if (haptics?.selectionChanged) {
      void haptics.selectionChanged();
      return;
    }
    if (typeof navigator.vibrate === 'function') navigator.vibrate(5);
  } catch {
    // no haptics here
  }
}

export function BottomTabs() {
  const { pathname } = useLocation();
  return (
    <nav className="bottom-tabs is-mobile" role="tablist" aria-label="Navigation rapide">
      {TABS.map(({ to, label, icon: Icon, end }) => {
        const active = isNavActive(pathname, to, end);
        return (
          <Link
            key={to}
            to={to}
            role="tab"
            aria-selected={active}
            aria-current={active ? 'page' : undefined}
            onClick={tick}
            className={`bottom-tab${active ? ' active' : ''}`}
          >
            <Icon size={22} aria-hidden="true" strokeWidth={active ? 2.4 : 1.8} />
            <span>{label}</span>
          </Link>
        );
      })}
    </nav>
  );
}
