// Mode and repeat come back after a restart; the queue does not.
const KEY = 'tunevara:player-modes';

async function freshStore(stored: string | null) {
  localStorage.clear();
  if (stored !== null) localStorage.setItem(KEY, stored);
  vi.resetModules();
  return import('./controllerStore');
}

describe('controller modes across restarts', () => {
  it('keeps mode and repeat, never the queue', async () => {
    const first = await freshStore(null);
    first.useControllerStore.setState({ mode: 'smart', repeat: 'all', queue: [{ id: 1 } as never] });
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual({ state: { mode: 'smart', repeat: 'all' }, version: 0 });
    const stored = localStorage.getItem(KEY);
    const second = await freshStore(stored);
    expect(second.useControllerStore.getState()).toMatchObject({ mode: 'smart', repeat: 'all', queue: [] });
    // A new player keeps them; sign-out resets them.
    second.resetSession();
    expect(second.useControllerStore.getState()).toMatchObject({ mode: 'smart', repeat: 'all' });
    second.resetController();
    expect(second.useControllerStore.getState()).toMatchObject({ mode: 'sequential', repeat: 'off' });
    expect(localStorage.getItem(KEY)).toBeNull();
  });

  it.each([
    ['unknown values', { mode: 'random', repeat: 'twice' }],
    ['wrong types', { mode: 3, repeat: null }],
  ])('ignores %s', async (_label, state) => {
    const { useControllerStore } = await freshStore(JSON.stringify({ state, version: 0 }));
    expect(useControllerStore.getState()).toMatchObject({ mode: 'sequential', repeat: 'off' });
  });
});
