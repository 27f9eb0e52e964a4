import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

const auth = vi.hoisted(() => ({
  state: { user: { id: 'guest-mode', email: 'invite@tunevara.local', isGuest: true } as null | Record<string, unknown>, loading: false },
}));
vi.mock('@/account/AuthProvider', async (importOriginal) => {
  const actual = await importOriginal<typeof import('@/account/AuthProvider')>();
  return {
    ...actual,
    AuthProvider: ({ children }: { children: React.ReactNode }) => <>{children}</>,
    useAuth: () => ({
      ...auth.state,
      session: null,
      isAuthenticated: auth.state.user !== null,
      isGuest: auth.state.user?.isGuest === true,
      bypassAuth: true,
      signOut: vi.fn(),
    }),
  };
});

import { App } from './App';

// jsdom lacks these browser facilities that the popover and player views use.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;
import { userPlaylistsStore } from '@/library';

function at(path: string) {
  window.history.replaceState(null, '', path);
  return render(<App />);
}

// The lazily loaded screens and overlays these tests reach, imported once before them:
// a first import takes seconds on a busy machine, and these tests are about routes.
beforeAll(async () => {
  await Promise.all([
    import('@/account/views/LoginView'),
    import('@/field/FieldModeApp'),
    import('@/player/views/KioskView'),
    import('@/views/home/HomeView'),
    import('@/views/explorer/ExplorerView'),
    import('@/views/settings/SettingsView'),
    import('./components/NotFoundView'),
    import('./SortableOwnPlaylists'),
    import('./ReadOnlyBadgeTip'),
    import('@/views/shared/ContextualHintTip'),
    import('@/views/compliance/AIDisclosureDialog'),
    import('@/views/onboarding/Onboarding'),
    import('@/views/tours/PlayerTour'),
    import('./search/SearchModal'),
    import('@/support/widget/SAVChatWidget'),
    import('sonner'),
  ]);
}, 120_000);

beforeEach(() => {
  // A returning shop: past the disclosure, the onboarding and the tours.
  localStorage.setItem('tunevara:ai-disclosure-acknowledged-v1', 'true');
  localStorage.setItem('tunevara:onboarded', JSON.stringify({ businessType: 'restaurant', moods: [], completedAt: 1 }));
  localStorage.setItem('tunevara:player-tour-completed-v1', '1');
  userPlaylistsStore.reload();
  auth.state = { user: { id: 'guest-mode', email: 'invite@tunevara.local', isGuest: true }, loading: false };
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('route guard and open routes', () => {
  it('without a user, a signed-in route goes to /login (replacing the entry)', async () => {
    auth.state = { user: null, loading: false };
    at('/settings');
    await waitFor(() => expect(window.location.pathname).toBe('/login'));
  });

  it('shows "Chargement..." while the session is looked up', () => {
    auth.state = { user: null, loading: true };
    at('/library');
    expect(screen.getByText('Chargement...')).toBeInTheDocument();
  });

  it('/kiosk opens without a user and without the layout', async () => {
    auth.state = { user: null, loading: false };
    at('/kiosk');
    await waitFor(() => expect(document.querySelector('.kiosk, .main-view')).not.toBeNull());
    expect(window.location.pathname).toBe('/kiosk');
    expect(document.querySelector('.sidebar')).toBeNull();
  });

  it('?role=field lands a member of the sales team on /field, outside the layout', async () => {
    auth.state = { user: { id: 'u-field', email: 'terrain@tunevara.fr', app_metadata: { role: 'field' } }, loading: false };
    at('/library?role=field');
    await waitFor(() => expect(window.location.pathname).toBe('/field'));
    await waitFor(() => expect(document.querySelector('.field-mode')).not.toBeNull());
    expect(document.querySelector('.sidebar')).toBeNull();
  });

  it.each([
    { who: 'nobody', user: null, lands: '/login' },
    { who: 'the guest', user: { id: 'guest-mode', email: 'invite@tunevara.local', isGuest: true }, lands: '/' },
    { who: 'a shop account', user: { id: 'u-shop', email: 'gerant@boutique.fr', app_metadata: { provider: 'email' } }, lands: '/' },
  ])('/field sends $who to $lands', async ({ user, lands }) => {
    auth.state = { user, loading: false };
    at('/field');
    await waitFor(() => expect(window.location.pathname).toBe(lands));
    expect(document.querySelector('.field-mode')).toBeNull();
  });

  it('an unknown path shows the not-found screen inside the layout', async () => {
    at('/nulle-part');
    expect(await screen.findByText('Page introuvable')).toBeInTheDocument();
    expect(screen.getByRole('link', { name: "Retour à l'accueil" })).toHaveAttribute('href', '/');
    expect(document.querySelector('.sidebar')).not.toBeNull();
  });

  it('/certificate opens the settings on the certificate section', async () => {
    at('/certificate');
    expect(await screen.findByRole('heading', { name: 'Mon Certificat de diffusion' })).toBeInTheDocument();
  });
});

describe('sidebar', () => {
  it('has every section and the active links', async () => {
    at('/explorer?genre=lounge');
    const nav = screen.getByRole('navigation', { name: 'Navigation principale' });
    expect(within(nav).getByRole('link', { name: 'Explorer' })).toHaveClass('active');
    expect(within(nav).getByRole('link', { name: 'Accueil' })).not.toHaveClass('active');
    for (const text of ['Mon commerce', 'VOS PLAYLISTS', 'FAVORIS', 'Mode Employé', 'Programmation', 'Zones', 'Mes titres favoris', '✓ Sans SACEM']) {
      expect(screen.getAllByText(text).length).toBeGreaterThan(0);
    }
    expect(screen.getByRole('link', { name: 'Accueil Tunevara' })).toHaveAttribute('href', '/');
    expect(screen.getByRole('link', { name: 'Certificat SACEM' })).toHaveAttribute('href', '/certificate');
    // Guest: no account block.
    expect(screen.queryByRole('button', { name: 'Se déconnecter de votre compte' })).toBeNull();
  });

  it('creates a playlist with the trimmed name; Escape cancels', async () => {
    at('/');
    expect(await screen.findByText('Aucune playlist')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Créer une nouvelle playlist' }));
    const field = screen.getByRole('textbox', { name: 'Nom de la nouvelle playlist' });
    expect(field).toHaveFocus();
    fireEvent.change(field, { target: { value: 'brouillon' } });
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(screen.queryByRole('textbox', { name: 'Nom de la nouvelle playlist' })).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Créer ma 1ʳᵉ playlist' }));
    const again = screen.getByRole('textbox', { name: 'Nom de la nouvelle playlist' });
    expect(again).toHaveValue('');
    fireEvent.change(again, { target: { value: '   ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Créer la playlist' }));
    expect(userPlaylistsStore.get()).toEqual([]);

    fireEvent.click(screen.getByRole('button', { name: 'Créer une nouvelle playlist' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Nom de la nouvelle playlist' }), { target: { value: '  Apéro du jeudi  ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Créer la playlist' }));
    expect(userPlaylistsStore.get().map((p) => p.name)).toEqual(['Apéro du jeudi']);
    // The sortable list loads after the first paint.
    expect(await screen.findByRole('button', { name: 'Réordonner Apéro du jeudi' })).toBeInTheDocument();
  });

  it('the create hint shows only while there is no playlist, and never after dismissal', async () => {
    const hint = 'Créez votre première playlist personnalisée';
    const first = at('/');
    expect(await screen.findByText(hint)).toBeInTheDocument();
    fireEvent.click(screen.getByLabelText("Fermer l'astuce"));
    expect(localStorage.getItem('tunevara:hint-create')).toBe('true');
    expect(screen.queryByText(hint)).toBeNull();

    // Dismissed: a new start shows no hint.
    first.unmount();
    const second = at('/');
    expect(await screen.findByText('Aucune playlist')).toBeInTheDocument();
    expect(screen.queryByText(hint)).toBeNull();

    // Never dismissed, but the shop has a playlist: no hint either.
    second.unmount();
    localStorage.removeItem('tunevara:hint-create');
    userPlaylistsStore.set([{ id: 'pl-1', name: 'Terrasse', description: '', cover: null, trackIds: [], createdAt: 1 }]);
    at('/');
    expect(await screen.findByRole('button', { name: 'Réordonner Terrasse' })).toBeInTheDocument();
    expect(screen.queryByText(hint)).toBeNull();
  });

  it('business suggestions offer a like button and disappear once liked', async () => {
    localStorage.setItem('tunevara:business', JSON.stringify({ state: { businessType: 'gym' }, version: 0 }));
    const { useBusinessStore } = await import('@/library');
    await act(async () => {
      await useBusinessStore.persist.rehydrate();
    });
    at('/');
    expect(await screen.findByText('BIBLIOTHÈQUE TUNEVARA')).toBeInTheDocument();
    // The tooltip loads after the first paint; it takes over the badge once there.
    await waitFor(() => expect(screen.getByText('Read-only')).toHaveAttribute('data-state', 'closed'));
    fireEvent.focus(screen.getByText('Read-only'));
    expect(await screen.findByRole('tooltip', { name: 'Playlists gérées par Tunevara — lecture seule' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Ajouter Movement à votre bibliothèque' }));
    expect(JSON.parse(localStorage.getItem('tunevara:liked-playlists')!)).toEqual(['movement']);
    expect(screen.queryByRole('button', { name: 'Ajouter Movement à votre bibliothèque' })).toBeNull();
    useBusinessStore.getState().reset();
  });
});
