// Start at login on the settings screen, against a host that answers from a table.
import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { FakeHost } from '@/desktop/fake-host';
import { DesktopSection } from './DesktopSection';

afterEach(() => FakeHost.uninstall());

function host(opts: { registered: boolean; disable?: () => unknown }) {
  const file: Record<string, unknown> = { autostart_enabled: opts.registered };
  const state = { registered: opts.registered };
  const h = new FakeHost({
    'plugin:autostart|is_enabled': () => state.registered,
    'plugin:autostart|enable': () => ((state.registered = true), null),
    'plugin:autostart|disable': opts.disable ?? (() => ((state.registered = false), null)),
    'plugin:store|load': () => 7,
    'plugin:store|get': (a) => [file[String(a.key)], String(a.key) in file],
    'plugin:store|set': (a) => ((file[String(a.key)] = a.value), null),
    'plugin:store|delete': (a) => delete file[String(a.key)],
    'plugin:store|save': () => null,
    'plugin:resources|close': () => null,
  });
  h.install();
  return { h, file, state };
}

const toggle = () => screen.findByTestId('autostart-toggle') as Promise<HTMLInputElement>;

describe('start at login', () => {
  it('shows the loading text until the host answers', async () => {
    host({ registered: true });
    render(<DesktopSection />);
    expect(screen.getByText('Chargement du démarrage automatique…')).toBeInTheDocument();
    expect((await toggle()).checked).toBe(true);
  });

  it('unchecking asks first; "Annuler" leaves it registered and ticked', async () => {
    const { h, state } = host({ registered: true });
    render(<DesktopSection />);
    fireEvent.click(await toggle());
    expect(screen.getByRole('alertdialog', { name: 'Désactiver le démarrage automatique ?' })).toBeInTheDocument();
    expect(screen.getByText('Vous devrez ouvrir Tunevara manuellement chaque matin.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect((await toggle()).checked).toBe(true);
    expect(state.registered).toBe(true);
    expect(h.callsOf('plugin:autostart|disable')).toHaveLength(0);
  });

  it('"Désactiver quand même" saves the wish, removes the entry and closes', async () => {
    const { file, state } = host({ registered: true });
    render(<DesktopSection />);
    fireEvent.click(await toggle());
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Désactiver quand même' })));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect((await toggle()).checked).toBe(false);
    expect(state.registered).toBe(false);
    expect(file.autostart_enabled).toBe(false);
    // Checking again applies at once, without a question.
    await act(async () => fireEvent.click(await toggle()));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(state.registered).toBe(true);
    expect(file.autostart_enabled).toBe(true);
  });

  it('a refused removal shows the host\'s text, keeps the dialog and the box, and the wish as it was', async () => {
    const { file } = host({
      registered: true,
      disable: () => {
        throw new Error('Désactivation du démarrage automatique impossible');
      },
    });
    render(<DesktopSection />);
    fireEvent.click(await toggle());
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Désactiver quand même' })));
    expect(screen.getByRole('alertdialog')).toBeInTheDocument();
    expect(screen.getAllByText('Désactivation du démarrage automatique impossible')).toHaveLength(2);
    expect((screen.getByTestId('autostart-toggle') as HTMLInputElement).checked).toBe(true);
    expect(file.autostart_enabled).toBe(true);
  });
});
