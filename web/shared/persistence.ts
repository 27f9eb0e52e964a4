// The one store pattern of the front end: a module-level value, replaced on every
// change, written through to local storage, re-read when another window of the
// same origin changes the key.
//
// Two shapes exist, chosen by what sits under the key:
//
// 1. Enveloped stores (player, interface, business): zustand + `persist`, stored as
//    `{ "state": {…persisted fields}, "version": 0 }`.
//
//      import { createPersistedStore } from '@/shared/persistence';
//      import { KEY_PLAYER } from '@/shared/storage-keys';
//
//      interface PlayerState { volume: number; isPlaying: boolean; setVolume(v: number): void }
//      export const usePlayerStore = createPersistedStore<PlayerState, Pick<PlayerState, 'volume'>>(
//        {
//          key: KEY_PLAYER,
//          logPrefix: '[usePlayerStore]',
//          partialize: (s) => ({ volume: s.volume }),
//          // optional: keep only stored fields of the right type
//          sanitize: (raw) => (typeof raw.volume === 'number' ? { volume: raw.volume } : {}),
//        },
//        (set) => ({ volume: 0.7, isPlaying: false, setVolume: (volume) => set({ volume }) }),
//      );
//
//    Stored fields are laid over the initial state one by one; a stored version other
//    than 0 is not loaded (zustand logs "State loaded from storage couldn't be migrated
//    since no migrate function was provided"); unparsable values leave the defaults; a
//    failed write is logged with the prefix and the change stays in memory.
//
// 2. Plain-JSON keys (user playlists, likes, schedule, zones, history …):
//
//      import { createJsonStore, useJsonStore } from '@/shared/persistence';
//
//      export const likedStore = createJsonStore<number[]>({
//        key: KEY_LIKED,
//        logPrefix: '[useLikedTracks]',
//        fallback: () => [],
//        parse: (raw) => (Array.isArray(raw) ? raw.filter(Number.isInteger) : undefined),
//        changeEvent: EVENT_…,          // optional same-page window event
//      });
//      const liked = useJsonStore(likedStore);         // in a component
//      likedStore.set((prev) => [...prev, 7]);         // anywhere
//
//    `parse` receives the parsed JSON and returns the value, or undefined when the
//    shape is wrong (then `fallback()` is used).
import { useSyncExternalStore } from 'react';
import { create, type StateCreator, type StoreApi, type UseBoundStore, type Mutate } from 'zustand';
import { persist, type PersistStorage, type StorageValue } from 'zustand/middleware';

/** Local storage, or null when the webview refuses access to it. */
export function safeLocalStorage(): Storage | null {
  try {
    return typeof window !== 'undefined' && window.localStorage ? window.localStorage : null;
  } catch {
    return null;
  }
}

/** Reads a raw string; null when absent or storage is unavailable. */
export function readString(key: string): string | null {
  try {
    return safeLocalStorage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Writes a raw string; returns false (after logging) when the write fails. */
export function writeString(key: string, value: string, logPrefix = '[storage]'): boolean {
  const storage = safeLocalStorage();
  if (!storage) {
    console.warn(`${logPrefix} persist failed: local storage unavailable`);
    return false;
  }
  try {
    storage.setItem(key, value);
    return true;
  } catch (error) {
    console.warn(`${logPrefix} persist failed:`, error);
    return false;
  }
}

export function removeKey(key: string): void {
  try {
    safeLocalStorage()?.removeItem(key);
  } catch {
    // nothing to do: the key stays, and is read again as it is
  }
}

/** Parses the JSON under a key; undefined when absent or unparsable. */
export function readJson(key: string): unknown {
  const raw = readString(key);
  if (raw === null) return undefined;
  try {
    return JSON.parse(raw) as unknown;
  } catch {
    return undefined;
  }
}

/** Writes a value as JSON; false (after logging) when the write fails. */
export function writeJson(key: string, value: unknown, logPrefix = '[storage]'): boolean {
  let text: string;
  try {
    text = JSON.stringify(value);
  } catch (error) {
    console.warn(`${logPrefix} persist failed:`, error);
    return false;
  }
  return writeString(key, text, logPrefix);
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// ---------------------------------------------------------------------------
// Enveloped stores (zustand + persist)

export interface PersistedStoreConfig<T, P> {
  /** Local-storage key (from storage-keys.ts). */
  key: string;
  /** Console prefix for failed writes, e.g. "[usePlayerStore]". */
  logPrefix: string;
  /** The fields that go to storage. */
  partialize: (state: T) => P;
  /**
   * Checks the stored fields (a plain object) and returns those to lay over the
   * initial state. Without it every stored field whose name belongs to the store's
   * data is taken as it is.
   */
  sanitize?: (raw: Record<string, unknown>) => Partial<T>;
  /** Re-read the key on `storage` events from other windows (default true). */
  crossWindow?: boolean;
}

export type PersistedStore<T, P> = UseBoundStore<Mutate<StoreApi<T>, [['zustand/persist', P]]>> & {
  /** Applies a change another window made (and stored): nothing is written back. */
  setStateFromElsewhere(patch: Partial<T>): void;
};

interface GuardedStorage<P> extends PersistStorage<P> {
  /** While true, writes are skipped (re-reading what another window wrote). */
  muted: boolean;
}

function envelopeStorage<P>(logPrefix: string): GuardedStorage<P> | undefined {
  const storage = safeLocalStorage();
  if (!storage) return undefined; // persist then warns and keeps working in memory
  const guarded: GuardedStorage<P> = {
    muted: false,
    getItem: (name) => {
      let raw: string | null;
      try {
        raw = storage.getItem(name);
      } catch {
        return null;
      }
      if (raw === null) return null;
      try {
        const parsed = JSON.parse(raw) as unknown;
        // Anything that is not an envelope object is ignored: the defaults stay.
        return isPlainObject(parsed) ? (parsed as unknown as StorageValue<P>) : null;
      } catch {
        return null;
      }
    },
    setItem: (name, value) => {
      if (guarded.muted) return;
      try {
        storage.setItem(name, JSON.stringify(value));
      } catch (error) {
        console.warn(`${logPrefix} persist failed:`, error);
      }
    },
    removeItem: (name) => {
      try {
        storage.removeItem(name);
      } catch {
        // ignored: the next write replaces it anyway
      }
    },
  };
  return guarded;
}

/**
 * A zustand store persisted under `key` as `{ state, version: 0 }`.
 * The store is hydrated synchronously when created (module load), so the first
 * render already sees the stored values.
 */
export function createPersistedStore<T extends object, P = Partial<T>>(
  config: PersistedStoreConfig<T, P>,
  initializer: StateCreator<T, [['zustand/persist', unknown]], []>,
): PersistedStore<T, P> {
  const storage = envelopeStorage<P>(config.logPrefix);
  const created = create<T>()(
    persist<T, [], [], P>(initializer, {
      name: config.key,
      version: 0,
      storage,
      partialize: config.partialize,
      merge: (persisted, current) => {
        if (!isPlainObject(persisted)) return current;
        if (config.sanitize) return { ...current, ...config.sanitize(persisted) };
        const next: Record<string, unknown> = { ...(current as Record<string, unknown>) };
        for (const [field, value] of Object.entries(persisted)) {
          const own = (current as Record<string, unknown>)[field];
          if (field in current && typeof own !== 'function') next[field] = value;
        }
        return next as T;
      },
    }),
  );

  const store = Object.assign(created, {
    setStateFromElsewhere(patch: Partial<T>) {
      if (storage) storage.muted = true;
      try {
        created.setState(patch);
      } finally {
        if (storage) storage.muted = false;
      }
    },
  });

  if (storage && config.crossWindow !== false && typeof window !== 'undefined') {
    window.addEventListener('storage', (event) => {
      if (event.key !== config.key && event.key !== null) return;
      // Take the other window's value without writing it back (no ping-pong).
      storage.muted = true;
      try {
        void store.persist.rehydrate();
      } finally {
        storage.muted = false;
      }
    });
  }
  return store;
}

// ---------------------------------------------------------------------------
// Plain-JSON stores

export interface JsonStoreConfig<T> {
  key: string;
  logPrefix: string;
  /** The empty value or defaults (a fresh value on every call). */
  fallback: () => T;
  /** Checks parsed JSON; returns the value or undefined for a wrong shape. */
  parse: (raw: unknown) => T | undefined;
  /** Window event dispatched after each write; other instances re-read on it. */
  changeEvent?: string;
  /** Window events that make the store re-read its key (it dispatches none of them). */
  reloadOn?: string[];
  /**
   * What a re-read (other window, change event) does with a value it cannot use:
   * 'fallback' (default) starts from the empty value, 'keep' keeps the current one.
   */
  badReload?: 'fallback' | 'keep';
  /** Called after a write failed (already logged); the value stays in memory. */
  onPersistFailed?: () => void;
}

export interface JsonStore<T> {
  readonly key: string;
  get(): T;
  /**
   * Replaces the value (or maps it), writes it through and notifies. Returns
   * false when the write failed (the new value is kept in memory).
   */
  set(next: T | ((prev: T) => T)): boolean;
  subscribe(listener: () => void): () => void;
  /** Re-reads the key (storage event, change event, tests). */
  reload(): void;
}

export function createJsonStore<T>(config: JsonStoreConfig<T>): JsonStore<T> {
  const listeners = new Set<() => void>();
  let lastRaw: string | null = null;
  let value: T = read();

  /** The value under the key; undefined when present but unusable. */
  function decode(raw: string | null): T | undefined {
    if (raw === null) return config.fallback();
    try {
      return config.parse(JSON.parse(raw) as unknown);
    } catch {
      return undefined;
    }
  }

  function read(): T {
    const raw = readString(config.key);
    lastRaw = raw;
    return decode(raw) ?? config.fallback();
  }

  function notify() {
    for (const listener of [...listeners]) listener();
  }

  const store: JsonStore<T> = {
    key: config.key,
    get: () => value,
    set(next) {
      value = typeof next === 'function' ? (next as (prev: T) => T)(value) : next;
      let text: string | null = null;
      try {
        text = JSON.stringify(value);
      } catch (error) {
        console.warn(`${config.logPrefix} persist failed:`, error);
      }
      const written = text !== null && writeString(config.key, text, config.logPrefix);
      if (written) lastRaw = text;
      else config.onPersistFailed?.();
      notify();
      if (config.changeEvent && typeof window !== 'undefined') {
        window.dispatchEvent(new Event(config.changeEvent));
      }
      return written;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    reload() {
      const raw = readString(config.key);
      if (raw === lastRaw) return; // nothing new (our own write, or still absent)
      lastRaw = raw;
      const decoded = decode(raw);
      if (decoded === undefined && config.badReload === 'keep') return;
      value = decoded ?? config.fallback();
      notify();
    },
  };

  if (typeof window !== 'undefined') {
    window.addEventListener('storage', (event) => {
      if (event.key === config.key || event.key === null) store.reload();
    });
    for (const name of [config.changeEvent, ...(config.reloadOn ?? [])]) {
      if (name) window.addEventListener(name, () => store.reload());
    }
  }
  return store;
}

/** Subscribes a component to a plain-JSON store. */
export function useJsonStore<T>(store: JsonStore<T>): T {
  return useSyncExternalStore(store.subscribe, store.get, store.get);
}
