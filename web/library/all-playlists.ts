// Catalog and user playlists as one list of entries for the screens.
import { useMemo } from 'react';
import { catalogPlaylists, gradientForName, type CatalogPlaylist } from '@/catalog';
import { useLikedPlaylists } from './liked';
import { useUserPlaylists, type UserPlaylist } from './user-playlists';

export interface PlaylistEntry {
  id: string;
  name: string;
  origin: 'catalog' | 'liked' | 'user';
  color: string;
  icon?: string;
  cover: string | null;
  trackIds: unknown[];
  isDefault?: boolean;
  createdAt?: number;
  description?: string;
}

const colorFor = (id: string) => gradientForName(id === '' ? 'default' : id);

export function catalogEntry(p: CatalogPlaylist): PlaylistEntry {
  const id = String(p.id);
  return {
    id,
    name: p.name,
    origin: 'catalog',
    color: p.color || colorFor(id),
    icon: p.icon,
    cover: p.cover ?? null,
    trackIds: Array.isArray(p.trackIds) ? p.trackIds : [],
    isDefault: p.isDefault ?? false,
    description: p.description,
  };
}

export function userEntry(p: UserPlaylist): PlaylistEntry {
  const id = String(p.id);
  return {
    id,
    name: p.name,
    origin: 'user',
    color: colorFor(id),
    cover: null,
    trackIds: Array.isArray(p.trackIds) ? p.trackIds : [],
    createdAt: p.createdAt,
    description: p.description,
  };
}

export function mergePlaylists(
  catalog: readonly CatalogPlaylist[],
  user: readonly UserPlaylist[],
  likedIds: ReadonlySet<string>,
) {
  const catalogEntries = catalog.map(catalogEntry);
  const userEntries = user.map(userEntry);
  const all = [...catalogEntries, ...userEntries];
  const byId = new Map<string, PlaylistEntry>();
  for (const e of all) {
    byId.set(e.id, e.origin === 'catalog' && likedIds.has(e.id) ? { ...e, origin: 'liked' } : e);
  }
  const liked = catalogEntries.filter((e) => likedIds.has(e.id));
  return { all, byId, catalog: catalogEntries, user: userEntries, liked };
}

export function useAllPlaylists() {
  const { playlists } = useUserPlaylists();
  const { liked } = useLikedPlaylists();
  return useMemo(
    () => mergePlaylists(catalogPlaylists, playlists, liked),
    [playlists, liked],
  );
}
