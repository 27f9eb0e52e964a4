// Catalog playlists recommended for each kind of business, in order of preference.
import { catalogPlaylists, type CatalogPlaylist } from '@/catalog';

export const BUSINESS_PLAYLISTS: Readonly<Record<string, readonly string[]>> = Object.freeze({
  cafe: ['morning-coffee', 'modern-days', 'zen-wellness'],
  restaurant: ['soir-elegance', 'morning-coffee', 'cocktail-time', 'zen-wellness'],
  bar: ['cocktail-time', 'soir-elegance', 'movement', 'modern-days'],
  salon: ['modern-days', 'morning-coffee', 'zen-wellness'],
  boutique: ['modern-days', 'morning-coffee', 'cocktail-time'],
  spa: ['zen-wellness', 'morning-coffee', 'soir-elegance'],
  gym: ['movement', 'cocktail-time'],
  hotel: ['soir-elegance', 'morning-coffee', 'modern-days', 'zen-wellness'],
});

export function suggestPlaylistsForBusiness(
  businessType: string | null | undefined,
  likedPlaylistIds: Iterable<string>,
  userPlaylists: readonly { id: string }[],
  max = 3,
): CatalogPlaylist[] {
  if (!businessType) return [];
  const ids = Object.prototype.hasOwnProperty.call(BUSINESS_PLAYLISTS, businessType)
    ? BUSINESS_PLAYLISTS[businessType]
    : [];
  const liked = new Set(likedPlaylistIds);
  const own = new Set(userPlaylists.map((p) => p.id));
  const out: CatalogPlaylist[] = [];
  for (const id of ids) {
    if (liked.has(id) || own.has(id)) continue;
    const playlist = catalogPlaylists.find((p) => p.id === id);
    if (playlist) out.push(playlist);
    if (out.length >= max) break;
  }
  return out;
}
