import { afterEach, describe, expect, it, vi } from 'vitest';
import { createJsonStore, createPersistedStore } from './persistence';

function fireStorage(key: string | null, newValue: string | null) {
  window.dispatchEvent(new StorageEvent('storage', { key, newValue }));
}

afterEach(() => {
  vi.restoreAllMocks();
});

interface Counter {
  count: number;
  label: string;
  open: boolean;
  inc: () => void;
}

let storeSeq = 0;
function counterStore(stored?: string, extra: { crossWindow?: boolean } = {}) {
  const key = `tunevara:test-${++storeSeq}`;
  if (stored !== undefined) localStorage.setItem(key, stored);
  const store = createPersistedStore<Counter, Pick<Counter, 'count' | 'label'>>(
    { key, logPrefix: '[test]', partialize: (s) => ({ count: s.count, label: s.label }), ...extra },
    (set) => ({ count: 1, label: 'a', open: false, inc: () => set((s) => ({ count: s.count + 1 })) }),
  );
  return { key, store };
}

describe('enveloped stores', () => {
  it.each([
    ['nothing stored', undefined, { count: 1, label: 'a' }],
    ['valid envelope', '{"state":{"count":5},"version":0}', { count: 5, label: 'a' }],
    ['unparsable text', '{not json', { count: 1, label: 'a' }],
    ['array instead of envelope', '[1,2]', { count: 1, label: 'a' }],
    ['state is a string', '{"state":"abc","version":0}', { count: 1, label: 'a' }],
    ['unknown field ignored', '{"state":{"count":2,"zzz":1},"version":0}', { count: 2, label: 'a' }],
  ])('loads %s', (_name, stored, expected) => {
    const { store } = counterStore(stored);
    const s = store.getState();
    expect({ count: s.count, label: s.label }).toEqual(expected);
    expect('zzz' in s).toBe(false);
    expect(typeof s.inc).toBe('function');
  });

  it('refuses another version with the migration error', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { store } = counterStore('{"state":{"count":9},"version":1}');
    expect(store.getState().count).toBe(1);
    expect(error).toHaveBeenCalledWith(
      "State loaded from storage couldn't be migrated since no migrate function was provided",
    );
  });

  it('writes { state, version: 0 } with only the chosen fields', () => {
    const { key, store } = counterStore();
    store.getState().inc();
    expect(JSON.parse(localStorage.getItem(key)!)).toEqual({ state: { count: 2, label: 'a' }, version: 0 });
  });

  it('keeps the change in memory and logs when the write fails', () => {
    const { store } = counterStore();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => store.getState().inc()).not.toThrow();
    expect(store.getState().count).toBe(2);
    expect(warn.mock.calls[0][0]).toBe('[test] persist failed:');
  });

  it('re-reads the key on a storage event without writing it back', () => {
    const { key, store } = counterStore();
    localStorage.setItem(key, '{"state":{"count":7,"label":"b"},"version":0}');
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    fireStorage(key, localStorage.getItem(key));
    expect(store.getState().count).toBe(7);
    expect(store.getState().label).toBe('b');
    expect(setItem).not.toHaveBeenCalled();
  });

  it('ignores storage events when cross-window following is off', () => {
    const { key, store } = counterStore(undefined, { crossWindow: false });
    localStorage.setItem(key, '{"state":{"count":7},"version":0}');
    fireStorage(key, localStorage.getItem(key));
    expect(store.getState().count).toBe(1);
  });
});

describe('plain-JSON stores', () => {
  const numbers = (key: string, changeEvent?: string) =>
    createJsonStore<number[]>({
      key,
      logPrefix: '[nums]',
      fallback: () => [],
      parse: (raw) => (Array.isArray(raw) ? (raw as number[]) : undefined),
      changeEvent,
    });

  it.each([
    ['absent', null, []],
    ['valid', '[1,2]', [1, 2]],
    ['unparsable', '[1,', []],
    ['wrong shape', '{"a":1}', []],
  ])('reads %s values', (_n, stored, expected) => {
    const key = `tunevara:nums-${++storeSeq}`;
    if (stored !== null) localStorage.setItem(key, stored);
    expect(numbers(key).get()).toEqual(expected);
  });

  it('writes through, notifies, and dispatches its change event', () => {
    const key = `tunevara:nums-${++storeSeq}`;
    const event = `tunevara:nums-changed-${storeSeq}`;
    const store = numbers(key, event);
    const seen: number[][] = [];
    store.subscribe(() => seen.push(store.get()));
    const dispatched = vi.fn();
    window.addEventListener(event, dispatched);
    store.set((prev) => [...prev, 4]);
    expect(localStorage.getItem(key)).toBe('[4]');
    expect(seen).toEqual([[4]]); // own event does not cause a second notification
    expect(dispatched).toHaveBeenCalledTimes(1);
  });

  it('follows other windows and same-page writers', () => {
    const key = `tunevara:nums-${++storeSeq}`;
    const event = `tunevara:nums-changed-${storeSeq}`;
    const store = numbers(key, event);
    localStorage.setItem(key, '[9]');
    fireStorage(key, '[9]');
    expect(store.get()).toEqual([9]);
    localStorage.setItem(key, '[9,8]');
    window.dispatchEvent(new Event(event));
    expect(store.get()).toEqual([9, 8]);
    localStorage.removeItem(key);
    fireStorage(key, null);
    expect(store.get()).toEqual([]);
  });

  it('keeps the in-memory change when the write fails', () => {
    const key = `tunevara:nums-${++storeSeq}`;
    const store = numbers(key);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(store.set([1])).toBe(false);
    expect(store.get()).toEqual([1]);
    expect(warn.mock.calls[0][0]).toBe('[nums] persist failed:');
  });
});
