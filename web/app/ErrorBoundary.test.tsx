import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

const reported: unknown[] = [];
vi.mock('@/telemetry', () => ({ reportError: (error: unknown, ctx: unknown) => reported.push([error, ctx]) }));

import { ErrorBoundary } from './ErrorBoundary';
import { settingsStore } from '@/settings/settings-store';

afterEach(() => vi.restoreAllMocks());

let failing = true;
function Screen() {
  if (failing) throw new Error('écran cassé');
  return <p>Écran rétabli</p>;
}

it('shows the error page, reports the error, and "Continuer" renders again', () => {
  const error = vi.spyOn(console, 'error').mockImplementation(() => {});
  failing = true;
  render(
    <ErrorBoundary>
      <Screen />
    </ErrorBoundary>,
  );
  const alert = screen.getByRole('alert');
  expect(alert).toHaveClass('error-boundary');
  expect(screen.getByRole('heading', { name: 'Oups, une erreur est survenue' })).toBeInTheDocument();
  expect(screen.getByText("L'équipe Tunevara a été notifiée. Vous pouvez essayer de recharger.")).toBeInTheDocument();
  expect(screen.getByText('Détails techniques')).toBeInTheDocument();
  expect(screen.getByText('écran cassé')).toBeInTheDocument();
  expect(error.mock.calls.some((c) => c[0] === 'ErrorBoundary caught:')).toBe(true);
  expect(reported).toHaveLength(1);
  expect((reported[0] as [Error, { extra: { componentStack: string } }])[1].extra.componentStack).toContain('Screen');

  // The error repeats: the page comes back.
  fireEvent.click(screen.getByRole('button', { name: 'Continuer (peut être instable)' }));
  expect(screen.getByRole('alert')).toBeInTheDocument();

  // Fixed: the application renders again.
  failing = false;
  fireEvent.click(screen.getByRole('button', { name: 'Continuer (peut être instable)' }));
  expect(screen.getByText('Écran rétabli')).toBeInTheDocument();
});

it('"Recharger l\'application" reloads the page', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const reload = vi.fn();
  const original = window.location;
  Object.defineProperty(window, 'location', { configurable: true, value: { ...original, reload } });
  failing = true;
  render(
    <ErrorBoundary>
      <Screen />
    </ErrorBoundary>,
  );
  fireEvent.click(screen.getByRole('button', { name: "Recharger l'application" }));
  expect(reload).toHaveBeenCalledTimes(1);
  Object.defineProperty(window, 'location', { configurable: true, value: original });
});

describe('variants', () => {
  function Broken(): never {
    throw new Error('écran cassé');
  }

  it('a screen boundary shows its page in place, beside what lives outside it, and a new route clears it', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const tree = (path: string, child: React.ReactNode) => (
      <div>
        <nav>Barre latérale</nav>
        <ErrorBoundary variant="screen" resetKey={path}>
          {child}
        </ErrorBoundary>
      </div>
    );
    const { rerender } = render(tree('/schedule', <Broken />));
    expect(screen.getByRole('alert')).toHaveClass('error-boundary-screen');
    expect(screen.getByText('Barre latérale')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: "Réinitialiser l'affichage" })).toBeNull();

    rerender(tree('/library', <p>Bibliothèque</p>));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('Bibliothèque')).toBeInTheDocument();
  });

  it('an overlay boundary can be closed', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(
      <ErrorBoundary variant="overlay" area="search">
        <Broken />
      </ErrorBoundary>,
    );
    expect(screen.getByRole('alert')).toHaveClass('error-boundary-overlay');
    fireEvent.click(screen.getByRole('button', { name: 'Fermer' }));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('"Réinitialiser l\'affichage" clears only the interface records, then reloads', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const kept: Record<string, string> = {
      'tunevara:liked': '[1]',
      'tunevara:user-playlists': '[{"id":"p","name":"Soir","description":"","cover":null,"trackIds":[],"createdAt":1}]',
      'tunevara:schedule-v1': '{"_v":1,"sets":[],"engineState":"armed"}',
      'tunevara:player': '{"state":{"volume":0.4},"version":0}',
      'tunevara:business': '{"state":{"businessName":"Chez Lu"},"version":0}',
      'tunevara:device-seed-v1': 'seed',
    };
    for (const [key, text] of Object.entries(kept)) localStorage.setItem(key, text);
    localStorage.setItem('tunevara:ui', '{"state":{"currentPlaylist":{"id":"x","name":"x"}},"version":0}');
    localStorage.setItem('tunevara:recent-searches', '["jazz"]');
    settingsStore.set({ ...settingsStore.get(), theme: 'light', accentColor: '#112233', crossfadeDuration: 5 });

    const reload = vi.fn();
    const original = window.location;
    Object.defineProperty(window, 'location', { configurable: true, value: { ...original, reload } });
    render(
      <ErrorBoundary variant="root">
        <Broken />
      </ErrorBoundary>,
    );
    fireEvent.click(screen.getByRole('button', { name: "Réinitialiser l'affichage" }));
    Object.defineProperty(window, 'location', { configurable: true, value: original });

    expect(reload).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem('tunevara:ui')).toBeNull();
    expect(localStorage.getItem('tunevara:recent-searches')).toBeNull();
    expect(JSON.parse(localStorage.getItem('tunevara:settings')!)).toMatchObject({ theme: 'auto', accentColor: '#e8a87c', crossfadeDuration: 5 });
    for (const [key, text] of Object.entries(kept)) expect(localStorage.getItem(key)).toBe(text);
  });
});
