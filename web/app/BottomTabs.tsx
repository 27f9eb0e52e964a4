import { NavLink, useMatch } from 'react-router';
import { Home, Library, CalendarClock, MoreHorizontal, type LucideIcon } from 'lucide-react';
import { selectionTick } from '@/shared/platform';

const TABS = [
  { to: '/', label: 'Accueil', icon: Home, end: true },
  { to: '/library', label: 'Bibliothèque', icon: Library, end: false },
  { to: '/schedule', label: 'Programmation', icon: CalendarClock, end: false },
  { to: '/settings', label: 'Plus', icon: MoreHorizontal, end: false },
] as const;

function Tab({ to, label, icon: Icon, end }: { to: string; label: string; icon: LucideIcon; end: boolean }) {
  const selected = useMatch({ path: to, end }) !== null;
  return (
    <NavLink to={to} end={end} role="tab" aria-selected={selected} onClick={selectionTick} className="bottom-tab">
      <Icon size={22} aria-hidden="true" strokeWidth={selected ? 2.4 : 1.8} />
      <span>{label}</span>
    </NavLink>
  );
}

export function BottomTabs() {
  return (
    <nav className="bottom-tabs is-mobile" role="tablist" aria-label="Navigation rapide">
      {TABS.map((tab) => (
        <Tab key={tab.to} {...tab} />
      ))}
    </nav>
  );
}
