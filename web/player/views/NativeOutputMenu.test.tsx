import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { FakeHost } from '@/desktop/fake-host';
import NativeOutputMenu from './NativeOutputMenu';

afterEach(() => FakeHost.uninstall());

describe("the host's output menu", () => {
  it('opens from the keyboard, ticks the current device and plays on the one chosen', async () => {
    localStorage.setItem('tunevara:audio-sink-id', 'hdmi');
    const host = new FakeHost({
      'plugin:audio|output_devices': () => [
        { id: '', name: 'Sortie par défaut' },
        { id: 'hdmi', name: 'HDMI' },
        { id: 'usb', name: 'Enceinte USB' },
      ],
      'plugin:audio|set_output_device': () => null,
    });
    host.install();
    render(<NativeOutputMenu />);

    const trigger = screen.getByRole('button', { name: 'Choisir la sortie audio' });
    trigger.focus();
    fireEvent.keyDown(trigger, { key: 'Enter' });
    const menu = await screen.findByRole('menu');
    expect(await screen.findByRole('menuitem', { name: /Enceinte USB/ })).toBeInTheDocument();
    expect(screen.getByRole('menuitem', { name: /HDMI/ })).toContainElement(screen.getByLabelText('sortie actuelle'));

    fireEvent.keyDown(menu, { key: 'End' });
    await waitFor(() => expect(screen.getByRole('menuitem', { name: /Enceinte USB/ })).toHaveFocus());
    fireEvent.keyDown(screen.getByRole('menuitem', { name: /Enceinte USB/ }), { key: 'Enter' });

    await waitFor(() => expect(localStorage.getItem('tunevara:audio-sink-id')).toBe('usb'));
    expect(host.calls.filter((c) => c.cmd === 'plugin:audio|set_output_device').map((c) => c.args)).toEqual([{ id: 'usb' }]);
    expect(screen.queryByRole('menu')).toBeNull();
  });
});
