import { act, fireEvent, render, screen } from '@testing-library/react';
import { Toaster } from 'sonner';
import { describe, expect, it, vi } from 'vitest';
import { loadToasts, toast } from './toast';

describe('toasts', () => {
  it('a toast raised before the toaster mounts shows once it is there, with its action', async () => {
    const undo = vi.fn();
    toast.error('Sauvegarde impossible', { action: { label: 'Annuler', onClick: undo } });
    await act(() => loadToasts());
    render(<Toaster />);
    expect((await screen.findByText('Sauvegarde impossible')).closest('[data-sonner-toast]')).toHaveAttribute('data-type', 'error');
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(undo).toHaveBeenCalledTimes(1);
  });

  it.each(['success', 'info', 'warning'] as const)('%s reaches the mounted toaster', async (kind) => {
    render(<Toaster />);
    toast[kind](`Message ${kind}`);
    expect((await screen.findByText(`Message ${kind}`)).closest('[data-sonner-toast]')).toHaveAttribute('data-type', kind);
  });

  it('a plain toast keeps its description', async () => {
    render(<Toaster />);
    toast('Numéro : 01 23', { description: 'Copié dans le presse-papiers' });
    const shown = (await screen.findByText('Numéro : 01 23')).closest('[data-sonner-toast]');
    expect(shown?.getAttribute('data-type')).toBeFalsy();
    expect(shown).toHaveTextContent('Copié dans le presse-papiers');
  });
});
