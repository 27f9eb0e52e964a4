import { lazy, Suspense, useMemo, useState, type FormEvent, type KeyboardEvent } from 'react';
import { Link, NavLink, useLocation, useNavigate } from 'react-router';
import {
  Award,
  Briefcase,
  CalendarClock,
  Check,
  Compass,
  Heart,
  Home,
  Layers,
  Library,
  LogOut,
  Plus,
  Settings as SettingsIcon,
  X,
} from 'lucide-react';
import { useAuth } from '@/account';
import {
  suggestPlaylistsForBusiness,
  useBusinessStore,
  useLikedPlaylists,
  useLikedTracks,
  useUserPlaylists,
  type UserPlaylist,
} from '@/library';
import { capture } from '@/telemetry/capture';
import { EmptyState } from '@/shared/ui/EmptyState';
import { ContextualHint } from '@/views/shared/ContextualHint';
import { LogoBars, LogoGlyph, LogoText } from './Logo';
import { PlaylistRowLink, StaticOwnPlaylists } from './SidebarPlaylistRow';
import { KEY_HINT_CREATE } from '@/shared/storage-keys';
import { useUIStore, type CurrentPlaylist } from '@/shared/ui-store';
import './Sidebar.css';

function NavItem({ to, label, icon, exact = false, onNavigate }: { to: string; label: string; icon: React.ReactNode; exact?: boolean; onNavigate: () => void }) {
  return (
    <NavLink to={to} end={exact} className="sidebar-link" onClick={onNavigate}>
      <span className="sidebar-link-icon" aria-hidden="true">
        {icon}
      </span>
      <span className="sidebar-link-label">{label}</span>
    </NavLink>
  );
}

// The drag library and the tooltip load after the first paint; until then the
// same rows and badge show without them.
const SortableOwnPlaylists = lazy(() => import('./SortableOwnPlaylists'));
const ReadOnlyBadgeTip = lazy(() => import('./ReadOnlyBadgeTip'));

function ReadOnlyBadge() {
  const badge = (
    <span className="sidebar-badge" tabIndex={0}>
      Read-only
    </span>
  );
  return (
    <Suspense fallback={badge}>
      <ReadOnlyBadgeTip>{badge}</ReadOnlyBadgeTip>
    </Suspense>
  );
}

function asCurrent(p: { id: string | number; name: string }): CurrentPlaylist {
  return { ...(p as Record<string, unknown>), id: String(p.id), name: p.name };
}

export function Sidebar() {
  const navigate = useNavigate();
  const { pathname, search } = useLocation();
  const { user, isGuest, signOut } = useAuth();
  const closeSidebar = useUIStore((s) => s.closeSidebar);
  const currentPlaylist = useUIStore((s) => s.currentPlaylist);
  const setCurrentPlaylist = useUIStore((s) => s.setCurrentPlaylist);
  const businessType = useBusinessStore((s) => s.businessType);
  const { playlists, create, reorderPlaylists } = useUserPlaylists();
  const likedPlaylists = useLikedPlaylists();
  const likedTracks = useLikedTracks();

  const [creating, setCreating] = useState(false);
  const [newName, setNewName] = useState('');
  // The create hint is offered only when the sidebar first appears without playlists.
  const [offerCreateHint] = useState(() => playlists.length === 0);

  const suggestions = useMemo(
    () => suggestPlaylistsForBusiness(businessType, likedPlaylists.liked, playlists, 3),
    [businessType, likedPlaylists.liked, playlists],
  );

  const isCurrent = (id: string) => currentPlaylist?.id === id;

  const openCreate = () => {
    capture('playlist_create_cta_clicked', { source: 'sidebar-top' });
    setNewName('');
    setCreating(true);
    // The form lives in the sidebar: on a drawer layout it stays open to show it.
  };

  const cancelCreate = () => {
    setCreating(false);
    setNewName('');
  };

  const submitCreate = (event: FormEvent) => {
    event.preventDefault();
    const name = newName.trim();
    if (name) create(name);
    setCreating(false);
    setNewName('');
  };

  const onCreateKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      cancelCreate();
    }
  };

  const ownPlaylists = {
    playlists,
    isCurrent,
    onOpen: (p: UserPlaylist) => {
      setCurrentPlaylist(asCurrent(p));
      closeSidebar();
    },
    onReorder: reorderPlaylists,
  };

  const likedCount = likedTracks.liked.size;
  const favoritesLabel = likedCount > 0 ? `Favoris — ${likedCount} ${likedCount > 1 ? 'titres' : 'titre'}` : 'Favoris';

  const createButton = (
    <button
      type="button"
      className="sidebar-icon-btn"
      data-tour="sidebar-create-cta"
      aria-label="Créer une nouvelle playlist"
      title="Créer une nouvelle playlist"
      onClick={openCreate}
    >
      <Plus size={16} aria-hidden="true" />
    </button>
  );

  return (
    <aside className="sidebar" aria-label="Barre latérale">
      <Link to="/" className="sidebar-logo" aria-label="Accueil Tunevara" onClick={closeSidebar}>
        <LogoGlyph />
        <LogoText />
        <LogoBars />
      </Link>

      <div className="sidebar-scroll">
        <nav className="sidebar-nav" aria-label="Navigation principale" data-tour="sidebar-nav">
          <NavItem to="/" exact label="Accueil" icon={<Home size={18} />} onNavigate={closeSidebar} />
          <NavItem to="/explorer" label="Explorer" icon={<Compass size={18} />} onNavigate={closeSidebar} />
          <NavItem to="/library" label="Ma bibliothèque" icon={<Library size={18} />} onNavigate={closeSidebar} />
        </nav>

        <section className="sidebar-section" aria-labelledby="sidebar-business-title">
          <h2 id="sidebar-business-title" className="sidebar-section-title">
            Mon commerce
          </h2>
          <NavItem to="/employee" label="Mode Employé" icon={<Briefcase size={18} />} onNavigate={closeSidebar} />
          <NavItem to="/schedule" label="Programmation" icon={<CalendarClock size={18} />} onNavigate={closeSidebar} />
          <NavItem to="/zones" label="Zones" icon={<Layers size={18} />} onNavigate={closeSidebar} />
        </section>

        {suggestions.length > 0 && (
          <section className="sidebar-section sidebar-section-tunevara" aria-labelledby="sidebar-tunevara-title">
            <div className="sidebar-section-header">
              <h2 id="sidebar-tunevara-title" className="sidebar-section-title">
                BIBLIOTHÈQUE TUNEVARA
              </h2>
              <ReadOnlyBadge />
            </div>
            <ul className="sidebar-playlist-list">
              {suggestions.map((p) => (
                <li key={p.id} className="sidebar-playlist-row">
                  <PlaylistRowLink
                    id={String(p.id)}
                    name={p.name}
                    description={p.description}
                    cover={p.cover}
                    icon={p.icon}
                    active={isCurrent(String(p.id))}
                    onClick={() => {
                      setCurrentPlaylist(asCurrent(p));
                      closeSidebar();
                    }}
                  />
                  <button
                    type="button"
                    className="sidebar-icon-btn sidebar-suggestion-like"
                    aria-label={`Ajouter ${p.name} à votre bibliothèque`}
                    title="Ajouter à votre bibliothèque"
                    onClick={() => likedPlaylists.toggle(String(p.id), 'sidebar-suggestion')}
                  >
                    <Plus size={16} aria-hidden="true" />
                  </button>
                </li>
              ))}
            </ul>
          </section>
        )}

        <section className="sidebar-section sidebar-section-playlists" aria-labelledby="sidebar-playlists-title">
          <div className="sidebar-section-header">
            <h2 id="sidebar-playlists-title" className="sidebar-section-title">
              VOS PLAYLISTS
            </h2>
            {!creating && (
              <ContextualHint
                storageKey={KEY_HINT_CREATE}
                title="Astuce"
                text="Créez votre première playlist personnalisée"
                showOn={offerCreateHint ? 'mount' : 'never'}
              >
                {createButton}
              </ContextualHint>
            )}
          </div>

          {creating && (
            <form className="sidebar-create-form" onSubmit={submitCreate}>
              <input
                autoFocus
                type="text"
                className="sidebar-create-input"
                placeholder="Nom de la playlist…"
                aria-label="Nom de la nouvelle playlist"
                value={newName}
                maxLength={120}
                onChange={(e) => setNewName(e.target.value)}
                onKeyDown={onCreateKey}
              />
              <button type="submit" className="sidebar-icon-btn sidebar-create-confirm" aria-label="Créer la playlist" title="Créer la playlist">
                <Check size={16} aria-hidden="true" />
              </button>
              <button type="button" className="sidebar-icon-btn" aria-label="Annuler" title="Annuler" onClick={cancelCreate}>
                <X size={16} aria-hidden="true" />
              </button>
            </form>
          )}

          {playlists.length === 0 ? (
            <EmptyState
              variant="sidebar"
              title="Aucune playlist"
              description="Créez votre première playlist ou explorez la bibliothèque Tunevara."
              primary={{ label: 'Créer ma 1ʳᵉ playlist', onClick: openCreate, icon: <Plus size={14} aria-hidden="true" /> }}
              secondary={{
                label: 'Explorer le catalogue',
                onClick: () => {
                  closeSidebar();
                  navigate('/library');
                },
              }}
            />
          ) : (
            <Suspense fallback={<StaticOwnPlaylists {...ownPlaylists} />}>
              <SortableOwnPlaylists {...ownPlaylists} />
            </Suspense>
          )}
        </section>

        <section className="sidebar-section" aria-labelledby="sidebar-favorites-title">
          <h2 id="sidebar-favorites-title" className="sidebar-section-title">
            FAVORIS
          </h2>
          <Link
            to="/library?tab=favorites"
            className={`sidebar-link${pathname === '/library' && new URLSearchParams(search).get('tab') === 'favorites' ? ' active' : ''}`}
            aria-label={favoritesLabel}
            onClick={closeSidebar}
          >
            <span className="sidebar-link-icon sidebar-favorites-icon" aria-hidden="true">
              <Heart size={16} />
            </span>
            <span className="sidebar-link-label">Mes titres favoris</span>
            {likedCount > 0 && (
              <span className="sidebar-count" aria-hidden="true">
                {likedCount}
              </span>
            )}
          </Link>
        </section>
      </div>

      <footer className="sidebar-footer">
        <nav aria-label="Compte" className="sidebar-footer-nav">
          <NavItem to="/certificate" label="Certificat SACEM" icon={<Award size={16} />} onNavigate={closeSidebar} />
          <NavItem to="/settings" label="Paramètres" icon={<SettingsIcon size={16} />} onNavigate={closeSidebar} />
        </nav>
        <span className="sidebar-sacem-badge">✓ Sans SACEM</span>
        {user && !isGuest && (
          <div className="sidebar-account">
            <span className="sidebar-account-email" title={user.email ?? undefined}>
              {user.email}
            </span>
            <button
              type="button"
              className="btn btn-ghost sidebar-signout"
              aria-label="Se déconnecter de votre compte"
              onClick={() => void signOut()}
            >
              <LogOut size={14} aria-hidden="true" />
              <span>Se déconnecter</span>
            </button>
          </div>
        )}
      </footer>
    </aside>
  );
}
