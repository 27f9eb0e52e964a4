import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';

const reported: unknown[] = [];
vi.mock('@/telemetry', () => ({ reportError: (error: unknown, ctx: unknown) => reported.push([error, ctx]) }));

import { ErrorBoundary } from './ErrorBoundary';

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
