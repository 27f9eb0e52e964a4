import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { pendingCaptures, resetCapturesForTests } from '@/telemetry/capture';
import SAVChat from './SAVChat';

afterEach(() => resetCapturesForTests());

describe('support page', () => {
  it('records each opening, and its tabs each clear the open article', () => {
    render(<SAVChat />);
    for (let i = 0; i < 2; i++) {
      fireEvent.click(screen.getByRole('button', { name: 'Ouvrir le support' }));
      fireEvent.click(screen.getByRole('button', { name: 'Fermer' }));
    }
    expect(pendingCaptures().filter((c) => c.event === 'sav_widget_open')).toEqual([
      { event: 'sav_widget_open', properties: {} },
      { event: 'sav_widget_open', properties: {} },
    ]);

    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir le support' }));
    fireEvent.click(screen.getByRole('button', { name: 'Aide' }));
    fireEvent.click(screen.getByRole('button', { name: /Mode employé\s*3 articles/ }));
    fireEvent.click(screen.getByRole('button', { name: /Mode kiosque/ }));
    expect(screen.getByRole('heading', { name: 'Mode kiosque — affichage plein écran' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Chat' }));
    fireEvent.click(screen.getByRole('button', { name: 'Aide' }));
    expect(screen.getByText('Articles fréquents')).toBeInTheDocument();
  });
});
