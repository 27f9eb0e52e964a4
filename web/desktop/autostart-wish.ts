// Start at login, as the user wishes it. The wish (`autostart_enabled` in the
// host's settings.json) is saved before the entry changes: the host's start-up
// step re-registers a lost entry unless the user said no, so an entry removed
// while the saved wish still said yes would come back at the next launch. When
// the entry cannot change, the saved wish is put back as it was.
import { autostart, loadStore, type HostStore } from './commands';

export const HOST_SETTINGS_FILE = 'settings.json';
export const AUTOSTART_WISH_KEY = 'autostart_enabled';

export interface AutostartBridge {
  loadStore: (path: string) => Promise<Pick<HostStore, 'get' | 'set' | 'delete' | 'save' | 'close'>>;
  enable: () => Promise<unknown>;
  disable: () => Promise<unknown>;
}

const hostBridge: AutostartBridge = {
  loadStore: (path) => loadStore(path),
  enable: () => autostart.enable(),
  disable: () => autostart.disable(),
};

/** Saves the wish, then registers or removes the entry; rejects with the failure and leaves both as they were. */
export async function applyAutostartWish(wish: boolean, bridge: AutostartBridge = hostBridge): Promise<void> {
  const store = await bridge.loadStore(HOST_SETTINGS_FILE);
  try {
    const previous = await store.get(AUTOSTART_WISH_KEY).catch(() => undefined);
    await store.set(AUTOSTART_WISH_KEY, wish);
    await store.save();
    try {
      await (wish ? bridge.enable() : bridge.disable());
    } catch (error) {
      await restoreWish(store, previous).catch((e: unknown) =>
        console.warn('[Desktop IPC] start-at-login wish could not be restored:', e),
      );
      throw error;
    }
  } finally {
    store.close().catch(() => {});
  }
}

async function restoreWish(store: Pick<HostStore, 'set' | 'delete' | 'save'>, previous: unknown) {
  if (previous === undefined) await store.delete(AUTOSTART_WISH_KEY);
  else await store.set(AUTOSTART_WISH_KEY, previous);
  await store.save();
}
