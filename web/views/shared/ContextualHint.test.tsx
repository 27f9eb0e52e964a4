import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { ContextualHint } from './ContextualHint';

// jsdom lacks the observer the tip's positioning uses.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;

const KEY = 'tunevara:hint-test';

function hint(showOn: 'mount' | 'hover' | 'never' = 'mount') {
  return render(
    <ContextualHint storageKey={KEY} title="Astuce" text="Créez votre première playlist" showOn={showOn}>
      <button type="button">Créer</button>
    </ContextualHint>,
  );
}

describe('contextual hint', () => {
  it('a pending tip shows beside its element; clicking the element closes it for good, the element kept', async () => {
    hint();
    expect(screen.getByRole('button', { name: 'Créer' })).toBeInTheDocument();
    // The tip loads after the first paint.
    expect(await screen.findByRole('dialog', { name: 'Astuce' })).toHaveTextContent('Créez votre première playlist');
    const shown = screen.getByRole('button', { name: 'Créer' });
    fireEvent.click(shown);
    expect(localStorage.getItem(KEY)).toBe('true');
    expect(screen.queryByRole('dialog', { name: 'Astuce' })).toBeNull();
    // The element that was clicked is still the one on the page.
    expect(screen.getByRole('button', { name: 'Créer' })).toBe(shown);
  });

  it('the close button and Escape dismiss it too', async () => {
    const first = hint();
    fireEvent.click(await screen.findByRole('button', { name: "Fermer l'astuce" }));
    expect(localStorage.getItem(KEY)).toBe('true');
    first.unmount();

    localStorage.removeItem(KEY);
    hint();
    fireEvent.keyDown(await screen.findByRole('dialog', { name: 'Astuce' }), { key: 'Escape' });
    expect(localStorage.getItem(KEY)).toBe('true');
    expect(screen.queryByRole('dialog', { name: 'Astuce' })).toBeNull();
  });

  it.each<[string, 'mount' | 'never', string | null]>([
    ['a dismissed tip', 'mount', 'true'],
    ['a tip that is never offered', 'never', null],
  ])('%s shows only the element', async (_label, showOn, stored) => {
    if (stored) localStorage.setItem(KEY, stored);
    hint(showOn);
    expect(screen.getByRole('button', { name: 'Créer' })).toBeInTheDocument();
    // Once the tip's module is loaded and every pending render has run, an offered tip would be there.
    await act(async () => {
      await import('./ContextualHintTip');
    });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
