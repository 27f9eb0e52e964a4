// The crash-loop notice of "Démarrage" and its button, against a host that answers from a table.
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { crashLoopNoticeStore } from '@/desktop';
import { FakeHost } from '@/desktop/fake-host';
import { SettingsProvider } from '@/settings';
import { CRASH_LOOP_BUTTON, CRASH_LOOP_NOTICE_TEXT, StartupSection } from './StartupSection';

afterEach(() => {
  FakeHost.uninstall();
  crashLoopNoticeStore.set(null);
});

function host(registered: boolean, enable: () => unknown = () => null) {
  const file: Record<string, unknown> = { autostart_enabled: false };
  const state = { registered };
  new FakeHost({
    'plugin:autostart|is_enabled': () => state.registered,
    'plugin:autostart|enable': () => {
      const out = enable();
      state.registered = true;
      return out;
    },
    'plugin:store|load': () => 7,
    'plugin:store|get': (a) => [file[String(a.key)], String(a.key) in file],
    'plugin:store|set': (a) => ((file[String(a.key)] = a.value), null),
    'plugin:store|delete': (a) => delete file[String(a.key)],
    'plugin:store|save': () => null,
    'plugin:resources|close': () => null,
  }).install();
  return { file, state };
}

describe('crash-loop notice', () => {
  it('says what happened and switches start at login on again', async () => {
    const { file, state } = host(false);
    crashLoopNoticeStore.set(Date.UTC(2026, 11, 18, 8, 0));
    render(<SettingsProvider><StartupSection /></SettingsProvider>);
    expect(await screen.findByText(CRASH_LOOP_NOTICE_TEXT, { exact: false })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: CRASH_LOOP_BUTTON }));
    await waitFor(() => expect(screen.queryByTestId('crash-loop-notice')).toBeNull());
    expect(state.registered).toBe(true);
    expect(file.autostart_enabled).toBe(true);
    expect(crashLoopNoticeStore.get()).toBeNull();
  });

  it('goes once start at login is on again, and is absent without a crash loop', async () => {
    host(true);
    crashLoopNoticeStore.set(Date.now());
    const view = render(<SettingsProvider><StartupSection /></SettingsProvider>);
    await waitFor(() => expect(crashLoopNoticeStore.get()).toBeNull());
    expect(screen.queryByTestId('crash-loop-notice')).toBeNull();
    view.unmount();
    host(false);
    render(<SettingsProvider><StartupSection /></SettingsProvider>);
    expect(screen.getByText('Reprendre la lecture au démarrage automatique')).toBeInTheDocument();
    expect(screen.queryByTestId('crash-loop-notice')).toBeNull();
  });

  it('a failed switch keeps the notice and shows the host\u2019s reason', async () => {
    host(false, () => {
      throw new Error('Activation du démarrage automatique impossible');
    });
    crashLoopNoticeStore.set(Date.now());
    render(<SettingsProvider><StartupSection /></SettingsProvider>);
    fireEvent.click(await screen.findByRole('button', { name: CRASH_LOOP_BUTTON }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Activation du démarrage automatique impossible');
    expect(screen.getByTestId('crash-loop-notice')).toBeInTheDocument();
  });
});
