// Recent searches of the home screen's search bar: a JSON array of strings under
// `tunevara:recent-searches`, most recent first, at most ten.
import { createJsonStore, removeKey, useJsonStore } from '@/shared/persistence';
import { listOf } from '@/shared/stored-schema';
import { z } from 'zod';
import { KEY_RECENT_SEARCHES } from '@/shared/storage-keys';

export const MAX_RECENT_SEARCHES = 10;

/** Adds a search: blank is ignored; trimmed; a case-insensitive duplicate moves to the front. */
export function withRecentSearch(list: readonly string[], text: string): string[] {
  const query = text.trim();
  if (!query) return [...list];
  const lower = query.toLowerCase();
  return [query, ...list.filter((entry) => entry.toLowerCase() !== lower)].slice(0, MAX_RECENT_SEARCHES);
}

/** Removes the entries exactly equal to the text. */
export function withoutRecentSearch(list: readonly string[], text: string): string[] {
  return list.filter((entry) => entry !== text);
}

const recentSearchesSchema = listOf(z.string()).transform((list) => list.slice(0, MAX_RECENT_SEARCHES));

/** Reads a stored value: anything but an array reads as empty; non-text members are dropped. */
export function parseRecentSearches(raw: unknown): string[] {
  return recentSearchesSchema.safeParse(raw).data ?? [];
}

export const recentSearchesStore = createJsonStore<string[]>({
  key: KEY_RECENT_SEARCHES,
  logPrefix: '[recentSearches]',
  fallback: () => [],
  schema: recentSearchesSchema,
});

export function getRecentSearches(): string[] {
  return recentSearchesStore.get();
}

export function addRecentSearch(text: string): void {
  if (!text.trim()) return;
  recentSearchesStore.set((prev) => withRecentSearch(prev, text));
}

export function removeRecentSearch(text: string): void {
  recentSearchesStore.set((prev) => withoutRecentSearch(prev, text));
}

export function clearRecentSearches(): void {
  removeKey(KEY_RECENT_SEARCHES);
  recentSearchesStore.reload();
}

export function useRecentSearches(): string[] {
  return useJsonStore(recentSearchesStore);
}
