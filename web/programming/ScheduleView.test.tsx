import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { catalogPlaylists } from '@/catalog';
import { userPlaylistActions } from '@/library';
import ScheduleView from './ScheduleView';
import { scheduleActions, scheduleStore } from './schedule-store';

const first = catalogPlaylists[0];
const cell = (day: string, hour: string) => screen.getByRole('gridcell', { name: new RegExp(`^${day} ${hour} — `) });

beforeEach(() => scheduleActions.resetAll());
afterEach(() => vi.useRealTimers());

describe('ScheduleView', () => {
  it('paints with the keyboard: Space paints, Shift+arrows carry the stroke, every day row shows the same grid', async () => {
    const user = userEvent.setup();
    const id = scheduleActions.addSet([0, 4]);
    render(<ScheduleView />);
    expect(screen.getByRole('button', { name: `${first.icon} ${first.name}` })).toHaveAttribute('aria-pressed', 'true');
    act(() => cell('Ven', '08:00').focus());
    await user.keyboard(' {Shift>}{ArrowRight}{ArrowRight}{/Shift}');
    expect(scheduleStore.get().sets.find((s) => s.id === id)!.grid).toEqual({ '08:00': first.id, '09:00': first.id, '10:00': first.id });
    expect(cell('Lun', '09:00')).toHaveAccessibleName(`Lun 09:00 — ${first.name}`);
    // Pressing on a cell that holds the selected playlist clears it (and the stroke clears on).
    await user.keyboard(' {Shift>}{ArrowLeft}{/Shift}');
    expect(scheduleStore.get().sets[0].grid).toEqual({ '08:00': first.id });
    expect(cell('Lun', '10:00')).toHaveAccessibleName('Lun 10:00 — Silence');
  });

  it.each<[string, () => void]>([
    ['leaving the grid', () => fireEvent.pointerLeave(screen.getByRole('grid'))],
    ['a pointer cancel', () => fireEvent.pointerCancel(window)],
    ['the window losing focus', () => fireEvent.blur(window)],
    ['a release anywhere', () => fireEvent.pointerUp(document.body)],
  ])('a stroke goes on over the cells it reaches and ends on %s', (_name, endStroke) => {
    scheduleActions.addSet([0]);
    render(<ScheduleView />);
    const moveOver = (hour: string) => {
      document.elementFromPoint = () => cell('Lun', hour);
      fireEvent.pointerMove(screen.getByRole('grid'));
    };
    fireEvent.pointerDown(cell('Lun', '08:00'), { button: 0 });
    moveOver('09:00');
    endStroke();
    moveOver('10:00');
    expect(scheduleStore.get().sets[0].grid).toEqual({ '08:00': first.id, '09:00': first.id });
  });

  it('the palette forgets a deleted playlist and falls back to the first entry', async () => {
    const user = userEvent.setup();
    const mine = userPlaylistActions.create('Ma sélection', [1]);
    render(<ScheduleView />);
    await user.click(screen.getByRole('button', { name: 'Ma sélection' }));
    expect(screen.getByRole('button', { name: 'Ma sélection' })).toHaveAttribute('aria-pressed', 'true');
    act(() => userPlaylistActions.delete(mine.id));
    expect(screen.getByRole('button', { name: `${first.icon} ${first.name}` })).toHaveAttribute('aria-pressed', 'true');
  });

  it('launches and stops; the armed button shows the launch time only on its day', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 11, 14, 9, 5)); // Monday 09:05
    const id = scheduleActions.addSet([0]);
    scheduleActions.paintCell(id, '10:00', first.id);
    const view = render(<ScheduleView />);
    fireEvent.click(screen.getByRole('button', { name: 'Lancer la programmation' }));
    expect(screen.getByRole('status')).toHaveTextContent('Aucune playlist programmée pour ce créneau (09:00)');
    expect(screen.getByRole('button', { name: 'Lancée à 09:05' })).toBeDisabled();
    view.unmount();
    vi.setSystemTime(new Date(2026, 11, 15, 9, 5));
    render(<ScheduleView />);
    expect(screen.getByRole('button', { name: 'Lancer la programmation' })).toBeDisabled();
    fireEvent.click(screen.getByRole('button', { name: 'Arrêter' }));
    expect(scheduleStore.get().engineState).toBe('idle');
  });

  it('removes a set only after the in-page confirmation', async () => {
    const user = userEvent.setup();
    scheduleActions.addSet([2]);
    render(<ScheduleView />);
    await user.click(screen.getByRole('button', { name: 'Supprimer' }));
    const dialog = screen.getByRole('dialog', { name: 'Supprimer cette programmation ?' });
    await user.click(within(dialog).getByRole('button', { name: 'Annuler' }));
    expect(scheduleStore.get().sets).toHaveLength(1);
    await user.click(screen.getByRole('button', { name: 'Supprimer' }));
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Supprimer' }));
    expect(scheduleStore.get().sets).toHaveLength(0);
    expect(screen.getByText('Aucune programmation configurée.')).toBeInTheDocument();
  });
});
