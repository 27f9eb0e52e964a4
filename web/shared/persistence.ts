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
//          // the stored fields: a wrong one is left out (the initial value stays)
//          schema: z.object({ volume: field(z.number()) }),
//        },
//        (set) => ({ volume: 0.7, isPlaying: false, setVolume: (volume) => set({ volume }) }),
//      );
//
//    Stored fields are laid over the initial state one by one; a stored version other
//    than 0 is not loaded (zustand logs "State loaded from storage couldn't be migrated
//    since no migrate function was provided"); unparsable values leave the defaults.
//
// 2. Plain-JSON keys (user playlists, likes, schedule, zones, history …):
//
//      import { createJsonStore, useJsonStore } from '@/shared/persistence';
//
//      export const likedStore = createJsonStore<number[]>({
//        key: KEY_LIKED,
//        logPrefix: '[useLikedTracks]',
//        fallback: () => [],
//        schema: listOf(z.number().int()),
//        changeEvent: EVENT_…,          // optional same-page window event
//      });
//      const liked = useJsonStore(likedStore);         // in a component
//      likedStore.set((prev) => [...prev, 7]);         // anywhere
//
//    A value the schema refuses as a whole gives `fallback()`.
//
// Reading. Every stored JSON value goes through `decodeStored` with its key's schema
// (built from shared/stored-schema.ts): valid parts are kept, bad fields dropped or
// defaulted, bad list elements dropped one by one. When anything had to be mended,
// the original text is kept aside under `tunevara:unreadable:<key>` (bounded, the
// last one only), the mended value replaces it, and it is reported once per key.
//
// Writing. A failed write (storage full or refused) is logged with the store's
// prefix, the change stays in memory for the run, and the owner is told by one
// toast per burst of failures (SAVE_FAILED_TOAST).
import { useSyncExternalStore } from 'react';
import { create, type StateCreator, type StoreApi, type UseBoundStore, type Mutate } from 'zustand';
import { persist, type PersistStorage, type StorageValue } from 'zustand/middleware';
import { z } from 'zod';
import { toast } from './ui/toast';
import { countingRepairs } from './stored-schema';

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

// ---------------------------------------------------------------------------
// Failed writes

/** The one notice of a save that failed, whatever the store. */
export const SAVE_FAILED_TOAST =
  "Modification non enregistrée : l'espace de stockage de l'application est plein ou indisponible. Elle reste active jusqu'à la fermeture de l'application.";
/** Failures closer together than this are one burst, told by one toast. */
export const SAVE_FAILED_BURST_MS = 10_000;

let lastSaveFailureAt = Number.NEGATIVE_INFINITY;

function noticeFailedSave(): void {
  const now = Date.now();
  const sameBurst = now - lastSaveFailureAt < SAVE_FAILED_BURST_MS;
  lastSaveFailureAt = now;
  if (!sameBurst) toast.error(SAVE_FAILED_TOAST, { id: 'storage-save-failed', duration: 8000 });
}

/** Writes a raw string; returns false (after logging and telling the owner) when the write fails. */
export function writeString(key: string, value: string, logPrefix = '[storage]'): boolean {
  const storage = safeLocalStorage();
  if (!storage) {
    console.warn(`${logPrefix} persist failed: local storage unavailable`);
    noticeFailedSave();
    return false;
  }
  try {
    storage.setItem(key, value);
    return true;
  } catch (error) {
    console.warn(`${logPrefix} persist failed:`, error);
    noticeFailedSave();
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

/** JSON text of a value; null (after logging and telling the owner) when it has none. */
function encodeJson(value: unknown, logPrefix: string): string | null {
  try {
    return JSON.stringify(value);
  } catch (error) {
    console.warn(`${logPrefix} persist failed:`, error);
    noticeFailedSave();
    return null;
  }
}

/** Writes a value as JSON; false (after logging) when the write fails. */
export function writeJson(key: string, value: unknown, logPrefix = '[storage]'): boolean {
  const text = encodeJson(value, logPrefix);
  return text !== null && writeString(key, text, logPrefix);
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// ---------------------------------------------------------------------------
// Reading: one validation path for every stored JSON value

/** Where the text of a value that could not be read as it was is kept aside. */
export function unreadableKey(key: string): string {
  return `tunevara:unreadable:${key}`;
}

/** At most this much of an unreadable text is kept aside (storage is small and shared). */
export const UNREADABLE_KEEP_CHARS = 16_000;

export interface UnreadableStoredValue {
  key: string;
  /** 'unparsable': not JSON; 'refused': not of the expected shape; 'mended': bad parts dropped or defaulted. */
  problem: 'unparsable' | 'refused' | 'mended';
  /** Length of the stored text. */
  length: number;
}

type UnreadableReporter = (value: UnreadableStoredValue) => void;

let reporter: UnreadableReporter | null = null;
const waitingReports: UnreadableStoredValue[] = [];
const reportedKeys = new Set<string>();

/**
 * Where unreadable stored values are reported (error reporting registers itself).
 * Values met before it is set (stores read their key as soon as they load) are
 * handed over then.
 */
export function reportUnreadableStoredValuesTo(next: UnreadableReporter): void {
  reporter = next;
  for (const value of waitingReports.splice(0)) next(value);
}

function reportOnce(value: UnreadableStoredValue): void {
  if (reportedKeys.has(value.key)) return;
  reportedKeys.add(value.key);
  if (!reporter) {
    waitingReports.push(value);
    return;
  }
  try {
    reporter(value);
  } catch {
    // reporting never stops a store from loading
  }
}

/**
 * Keeps the stored text aside, then puts the mended text in its place (or removes
 * it when nothing could be used). When the text cannot be kept aside (storage full)
 * it stays where it is: nothing is lost, and the next start tries again.
 */
function setAside(key: string, raw: string, problem: UnreadableStoredValue['problem'], mended: string | null): void {
  const storage = safeLocalStorage();
  try {
    if (storage) {
      storage.setItem(unreadableKey(key), raw.slice(0, UNREADABLE_KEEP_CHARS));
      if (mended === null) storage.removeItem(key);
      else storage.setItem(key, mended);
    }
  } catch {
    // storage full or refused: the original stays in place
  }
  console.warn(`[storage] ${key}: stored value ${problem}, original kept aside under ${unreadableKey(key)}`);
  reportOnce({ key, problem, length: raw.length });
}

export type StoredRead<T> =
  | { status: 'absent' }
  | { status: 'valid' | 'mended'; value: T }
  | { status: 'unreadable' };

/**
 * Reads stored text through its key's schema (see the top of this file). An
 * unusable value is removed, or replaced by `replacement` where the mere presence
 * of the key means something (onboarding done).
 */
export function decodeStored<T>(key: string, raw: string | null, schema: z.ZodType<T>, replacement?: T): StoredRead<T> {
  if (raw === null) return { status: 'absent' };
  const instead = replacement === undefined ? null : JSON.stringify(replacement);
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw) as unknown;
  } catch {
    setAside(key, raw, 'unparsable', instead);
    return { status: 'unreadable' };
  }
  const { result, repairs } = countingRepairs(() => schema.safeParse(parsed));
  if (!result.success) {
    setAside(key, raw, 'refused', instead);
    return { status: 'unreadable' };
  }
  if (repairs === 0) return { status: 'valid', value: result.data };
  let mended: string | null;
  try {
    mended = JSON.stringify(result.data);
  } catch {
    mended = null; // then the key is removed: the store starts from its mended value in memory
  }
  setAside(key, raw, 'mended', mended);
  return { status: 'mended', value: result.data };
}

/** The value under a key checked by its schema; undefined when absent or unusable. */
export function readStored<T>(key: string, schema: z.ZodType<T>, replacement?: T): T | undefined {
  const read = decodeStored(key, readString(key), schema, replacement);
  return read.status === 'valid' || read.status === 'mended' ? read.value : undefined;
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
   * The stored fields: an object schema whose fields come out undefined when
   * absent or wrong (`field(…)` without a fallback); those keep their initial value.
   */
  schema: z.ZodType<Partial<T>>;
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

function envelopeStorage<T, P>(logPrefix: string, state: z.ZodType<Partial<T>>): GuardedStorage<P> {
  // `version` is passed on as it is: the state library refuses a version it cannot migrate.
  const envelope = z.object({ state, version: z.number().optional() });
  const guarded: GuardedStorage<P> = {
    muted: false,
    getItem: (name) => (readStored(name, envelope) as StorageValue<P> | undefined) ?? null,
    setItem: (name, value) => {
      if (guarded.muted) return;
      writeJson(name, value, logPrefix);
    },
    removeItem: (name) => removeKey(name),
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
  const storage = envelopeStorage<T, P>(config.logPrefix, config.schema);
  const created = create<T>()(
    persist<T, [], [], P>(initializer, {
      name: config.key,
      version: 0,
      storage,
      partialize: config.partialize,
      merge: (persisted, current) => {
        if (!isPlainObject(persisted)) return current;
        const next: Record<string, unknown> = { ...(current as Record<string, unknown>) };
        for (const [name, value] of Object.entries(persisted)) {
          if (value !== undefined && typeof next[name] !== 'function') next[name] = value;
        }
        return next as T;
      },
    }),
  );

  const store = Object.assign(created, {
    setStateFromElsewhere(patch: Partial<T>) {
      storage.muted = true;
      try {
        created.setState(patch);
      } finally {
        storage.muted = false;
      }
    },
  });

  if (config.crossWindow !== false && typeof window !== 'undefined') {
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
  /** The stored value's schema; a value it refuses as a whole gives `fallback()`. */
  schema: z.ZodType<T>;
  /** Window event dispatched after each write; other instances re-read on it. */
  changeEvent?: string;
  /** Window events that make the store re-read its key (it dispatches none of them). */
  reloadOn?: string[];
  /**
   * What a re-read (other window, change event) does with a value it cannot use:
   * 'fallback' (default) starts from the empty value, 'keep' keeps the current one.
   */
  badReload?: 'fallback' | 'keep';
}

export interface JsonStore<T> {
  readonly key: string;
  get(): T;
  /**
   * Replaces the value (or maps it), writes it through and notifies. Returns
   * false when the write failed (the new value is kept in memory, the owner told).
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
    const stored = decodeStored(config.key, raw, config.schema);
    if (stored.status === 'absent') return config.fallback();
    return stored.status === 'unreadable' ? undefined : stored.value;
  }

  function read(): T {
    const decoded = decode(readString(config.key));
    lastRaw = readString(config.key); // the mended text when it was mended
    return decoded ?? config.fallback();
  }

  function notify() {
    for (const listener of [...listeners]) listener();
  }

  const store: JsonStore<T> = {
    key: config.key,
    get: () => value,
    set(next) {
      value = typeof next === 'function' ? (next as (prev: T) => T)(value) : next;
      const text = encodeJson(value, config.logPrefix);
      const written = text !== null && writeString(config.key, text, config.logPrefix);
      if (written) lastRaw = text;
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
      const decoded = decode(raw);
      lastRaw = readString(config.key);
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
