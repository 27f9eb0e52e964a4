import { afterEach, describe, expect, it, vi } from 'vitest';
import { z } from 'zod';

const toasts = vi.hoisted(() => ({ error: vi.fn() }));
vi.mock('./ui/toast', () => ({ toast: toasts }));

import {
  createJsonStore,
  createPersistedStore,
  reportUnreadableStoredValuesTo,
  SAVE_FAILED_BURST_MS,
  SAVE_FAILED_TOAST,
  unreadableKey,
  UNREADABLE_KEEP_CHARS,
  writeString,
} from './persistence';
import { field, listOf } from './stored-schema';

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
    {
      key,
      logPrefix: '[test]',
      partialize: (s) => ({ count: s.count, label: s.label }),
      schema: z.object({ count: field(z.number()), label: field(z.string()) }),
      ...extra,
    },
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
      schema: listOf(z.number()),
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

describe('stored values that cannot be read as they are', () => {
  const reported = vi.fn();
  reportUnreadableStoredValuesTo(reported);

  const playlists = (key: string) =>
    createJsonStore({
      key,
      logPrefix: '[lists]',
      fallback: () => [],
      schema: listOf(z.object({ id: z.string(), tracks: field(listOf(z.number()), () => []) })),
    });

  it.each([
    // name, stored text, value read, text left under the key
    ['a null among the entries', '[{"id":"a"},null,{"id":"b","tracks":[1]}]', [{ id: 'a', tracks: [] }, { id: 'b', tracks: [1] }], '[{"id":"a","tracks":[]},{"id":"b","tracks":[1]}]'],
    ['a bad element inside an entry', '[{"id":"a","tracks":[1,"x",2]}]', [{ id: 'a', tracks: [1, 2] }], '[{"id":"a","tracks":[1,2]}]'],
    ['a bad field of an entry', '[{"id":"a","tracks":"many"}]', [{ id: 'a', tracks: [] }], '[{"id":"a","tracks":[]}]'],
    ['not a list', '{"id":"a"}', [], null],
    ['not JSON', '[{"id":', [], null],
  ])('%s: keeps the valid parts, sets the text aside, reports once', (_name, stored, expected, left) => {
    const key = `tunevara:lists-${++storeSeq}`;
    localStorage.setItem(key, stored);
    reported.mockClear();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const store = playlists(key);
    expect(store.get()).toEqual(expected);
    expect(localStorage.getItem(unreadableKey(key))).toBe(stored);
    expect(localStorage.getItem(key)).toBe(left);
    // Read again (another window wrote the same bad text): still one report.
    localStorage.setItem(key, stored);
    store.reload();
    expect(reported).toHaveBeenCalledTimes(1);
    expect(reported.mock.calls[0][0]).toMatchObject({ key });
  });

  it('leaves a valid value alone and reports nothing', () => {
    const key = `tunevara:lists-${++storeSeq}`;
    localStorage.setItem(key, '[{"id":"a","tracks":[3]}]');
    reported.mockClear();
    expect(playlists(key).get()).toEqual([{ id: 'a', tracks: [3] }]);
    expect(localStorage.getItem(unreadableKey(key))).toBeNull();
    expect(reported).not.toHaveBeenCalled();
  });

  it('keeps only the beginning of a long text aside, and the original in place when storage is full', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const long = `[${'"x",'.repeat(UNREADABLE_KEEP_CHARS)}`;
    const key = `tunevara:lists-${++storeSeq}`;
    localStorage.setItem(key, long);
    playlists(key);
    expect(localStorage.getItem(unreadableKey(key))).toHaveLength(UNREADABLE_KEEP_CHARS);

    const full = `tunevara:lists-${++storeSeq}`;
    localStorage.setItem(full, '[null]');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(playlists(full).get()).toEqual([]);
    expect(localStorage.getItem(full)).toBe('[null]');
  });

  it('mends an enveloped store field by field', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { key, store } = counterStore('{"state":{"count":"many","label":"b"},"version":0}');
    expect(store.getState().count).toBe(1);
    expect(store.getState().label).toBe('b');
    expect(localStorage.getItem(unreadableKey(key))).toBe('{"state":{"count":"many","label":"b"},"version":0}');
    expect(JSON.parse(localStorage.getItem(key)!)).toEqual({ state: { label: 'b' }, version: 0 });
  });
});

describe('failed saves', () => {
  it('tell the owner once per burst of failures, whatever the store', () => {
    vi.useFakeTimers();
    try {
      vi.spyOn(console, 'warn').mockImplementation(() => {});
      vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
        throw new DOMException('full', 'QuotaExceededError');
      });
      vi.advanceTimersByTime(SAVE_FAILED_BURST_MS * 2); // clear of any earlier burst
      toasts.error.mockClear();
      const { store } = counterStore();
      for (let i = 0; i < 5; i++) {
        store.getState().inc();
        vi.advanceTimersByTime(1000);
      }
      expect(writeString('tunevara:other', 'x')).toBe(false);
      expect(toasts.error).toHaveBeenCalledTimes(1);
      expect(toasts.error).toHaveBeenCalledWith(SAVE_FAILED_TOAST, expect.objectContaining({ id: 'storage-save-failed' }));
      expect(store.getState().count).toBe(6);

      // After a quiet spell, the next failure is a new burst.
      vi.advanceTimersByTime(SAVE_FAILED_BURST_MS);
      store.getState().inc();
      expect(toasts.error).toHaveBeenCalledTimes(2);
    } finally {
      vi.useRealTimers();
    }
  });
});
