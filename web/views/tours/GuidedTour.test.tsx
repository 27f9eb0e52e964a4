import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const captured: [string, Record<string, unknown>][] = [];
vi.mock('@/telemetry', () => ({
  capture: (event: string, props: Record<string, unknown> = {}) => captured.push([event, props]),
}));

import { ONBOARDING_KEYS } from '@/library';
import { GuidedTour } from './GuidedTour';
import { PLAYER_TOUR_STEPS } from './tour-steps';
import { useTour } from './use-tour';

function Anchors({ count = 4 }: { count?: number }) {
  const names = ['search-bar', 'sidebar-nav', 'resume-listening', 'player-controls'].slice(0, count);
  return (
    <>
      {names.map((n) => (
        <div key={n} data-tour={n}>
          {n}
        </div>
      ))}
    </>
  );
}

function PlayerTourProbe({ wanted = true }: { wanted?: boolean }) {
  const { showing, end } = useTour('player', ONBOARDING_KEYS.PLAYER_TOUR_DONE, PLAYER_TOUR_STEPS, wanted, 'x');
  return showing ? <GuidedTour tour="player" steps={PLAYER_TOUR_STEPS} onEnd={end} /> : null;
}

beforeEach(() => {
  captured.length = 0;
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

describe('player tour', () => {
  it('ending it on step 3 by the overlay records a skip at step index 2, and it is done for good', async () => {
    render(
      <>
        <Anchors />
        <PlayerTourProbe />
      </>,
    );
    await act(() => vi.advanceTimersByTimeAsync(250));
    expect(screen.getByRole('dialog', { name: 'Recherche' })).toBeInTheDocument();
    expect(captured).toEqual([['tour_started', { tour: 'player' }]]);
    fireEvent.click(screen.getByRole('button', { name: /Suivant/ }));
    fireEvent.click(screen.getByRole('button', { name: /Suivant/ }));
    expect(screen.getByRole('dialog', { name: 'Reprise' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Étape précédente' })).toBeInTheDocument();
    fireEvent.click(document.querySelector('.tour-overlay')!);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(captured[1]).toEqual(['tour_skipped', { tour: 'player', atStep: 2 }]);
    expect(localStorage.getItem('tunevara:player-tour-completed-v1')).not.toBeNull();
  });

  it('does not start while a target is missing, and gives up after 8 s', async () => {
    render(
      <>
        <Anchors count={3} />
        <PlayerTourProbe />
      </>,
    );
    await act(() => vi.advanceTimersByTimeAsync(9000));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(captured).toEqual([]);
    expect(localStorage.getItem('tunevara:player-tour-completed-v1')).toBeNull();
  });

  it('"Terminer" on the last step completes it', async () => {
    render(
      <>
        <Anchors />
        <PlayerTourProbe />
      </>,
    );
    await act(() => vi.advanceTimersByTimeAsync(250));
    for (let i = 0; i < 3; i++) fireEvent.click(screen.getByRole('button', { name: /Suivant/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Terminer' }));
    expect(captured.at(-1)).toEqual(['tour_completed', { tour: 'player', atStep: 3 }]);
  });
});
