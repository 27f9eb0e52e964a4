// Interface store: which overlays are open and which playlist the user last opened.
// Only `currentPlaylist` is persisted (key tunevara:ui, `{ state, version: 0 }`).
// Windows of the same front end share every field over the broadcast channel
// `tunevara:ui`: each local change posts the seven fields; a received message is
// applied as a change and not posted again.
import { z } from 'zod';
import { createPersistedStore, isPlainObject, removeKey } from './persistence';
import { field } from './stored-schema';
import { onSignedOut } from './session-events';
import { CHANNEL_UI, KEY_UI } from './storage-keys';

/** The playlist record a screen opened last (catalog, liked or user entry). */
export interface CurrentPlaylist {
  id: string;
  name: string;
  [field: string]: unknown;
}

export interface UIFields {
  sidebarOpen: boolean;
  searchOpen: boolean;
  isFullscreen: boolean;
  isQueueOpen: boolean;
  currentPlaylist: CurrentPlaylist | null;
  showMigrationBanner: boolean;
  startPlayerTour: boolean;
}

type BoolOrFn = boolean | ((prev: boolean) => boolean);

export interface UIState extends UIFields {
  setSidebarOpen: (open: BoolOrFn) => void;
  toggleSidebar: () => void;
  closeSidebar: () => void;
  setSearchOpen: (open: BoolOrFn) => void;
  openSearch: () => void;
  closeSearch: () => void;
  setIsFullscreen: (open: BoolOrFn) => void;
  openFullscreen: () => void;
  closeFullscreen: () => void;
  setIsQueueOpen: (open: BoolOrFn) => void;
  openQueue: () => void;
  closeQueue: () => void;
  toggleQueue: () => void;
  setCurrentPlaylist: (playlist: CurrentPlaylist | null) => void;
  setShowMigrationBanner: (show: boolean) => void;
  setStartPlayerTour: (start: boolean) => void;
  resetUIStore: () => void;
}

export const UI_DEFAULTS: Readonly<UIFields> = Object.freeze({
  sidebarOpen: false,
  searchOpen: false,
  isFullscreen: false,
  isQueueOpen: false,
  currentPlaylist: null,
  showMigrationBanner: false,
  startPlayerTour: false,
});

const FIELD_NAMES = Object.keys(UI_DEFAULTS) as (keyof UIFields)[];

function isCurrentPlaylist(value: unknown): value is CurrentPlaylist {
  return isPlainObject(value) && typeof value.id === 'string';
}

function resolve(value: BoolOrFn, prev: boolean): boolean {
  return typeof value === 'function' ? value(prev) : value;
}

export const useUIStore = createPersistedStore<UIState, { currentPlaylist: CurrentPlaylist | null }>(
  {
    key: KEY_UI,
    logPrefix: '[useUIStore]',
    partialize: (s) => ({ currentPlaylist: s.currentPlaylist }),
    schema: z.object({
      // The playlist record a screen opened: its id, name and track list checked, the rest kept as it is.
      currentPlaylist: field(
        z.looseObject({ id: z.string(), name: field(z.string(), ''), trackIds: field(z.array(z.unknown())) }).nullable(),
      ),
    }) as z.ZodType<Partial<UIState>>,
    // Other windows follow through the broadcast channel instead.
    crossWindow: false,
  },
  (set) => ({
    ...UI_DEFAULTS,
    setSidebarOpen: (open) => set((s) => ({ sidebarOpen: resolve(open, s.sidebarOpen) })),
    toggleSidebar: () => set((s) => ({ sidebarOpen: !s.sidebarOpen })),
    closeSidebar: () => set({ sidebarOpen: false }),
    setSearchOpen: (open) => set((s) => ({ searchOpen: resolve(open, s.searchOpen) })),
    openSearch: () => set({ searchOpen: true }),
    closeSearch: () => set({ searchOpen: false }),
    setIsFullscreen: (open) => set((s) => ({ isFullscreen: resolve(open, s.isFullscreen) })),
    openFullscreen: () => set({ isFullscreen: true }),
    closeFullscreen: () => set({ isFullscreen: false }),
    setIsQueueOpen: (open) => set((s) => ({ isQueueOpen: resolve(open, s.isQueueOpen) })),
    openQueue: () => set({ isQueueOpen: true }),
    closeQueue: () => set({ isQueueOpen: false }),
    toggleQueue: () => set((s) => ({ isQueueOpen: !s.isQueueOpen })),
    setCurrentPlaylist: (playlist) => set({ currentPlaylist: playlist }),
    setShowMigrationBanner: (show) => set({ showMigrationBanner: show }),
    setStartPlayerTour: (start) => set({ startPlayerTour: start }),
    resetUIStore: () => set({ ...UI_DEFAULTS }),
  }),
);

// Sign-out: back to the defaults, and the stored playlist is forgotten.
onSignedOut(() => {
  useUIStore.getState().resetUIStore();
  removeKey(KEY_UI);
});

/** The seven shared fields of a state. */
export function uiFields(state: UIFields): UIFields {
  const out = {} as Record<keyof UIFields, unknown>;
  for (const name of FIELD_NAMES) out[name] = state[name];
  return out as unknown as UIFields;
}

// --- cross-window sharing -------------------------------------------------

let channel: BroadcastChannel | null = null;
let applyingRemote = false;

/** Takes a message from another window: known fields of the right type only. */
export function applyRemoteUIFields(data: unknown): void {
  if (!isPlainObject(data)) return;
  const patch: Partial<UIFields> = {};
  for (const name of FIELD_NAMES) {
    if (!(name in data)) continue;
    const value = data[name];
    if (name === 'currentPlaylist') {
      if (value === null || isCurrentPlaylist(value)) patch.currentPlaylist = value;
    } else if (typeof value === 'boolean') {
      (patch as Record<string, boolean>)[name] = value;
    }
  }
  applyingRemote = true;
  try {
    // The sending window stored its change (or removed the key at sign-out): writing
    // it again here could bring back a key that was just removed.
    useUIStore.setStateFromElsewhere(patch);
  } finally {
    applyingRemote = false;
  }
}

if (typeof BroadcastChannel !== 'undefined') {
  try {
    channel = new BroadcastChannel(CHANNEL_UI);
    channel.onmessage = (event: MessageEvent) => applyRemoteUIFields(event.data);
  } catch {
    channel = null;
  }
  useUIStore.subscribe((state) => {
    if (applyingRemote || !channel) return;
    try {
      channel.postMessage(uiFields(state));
    } catch {
      // posting errors are ignored (e.g. a record that cannot be cloned)
    }
  });
}
