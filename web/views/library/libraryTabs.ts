// The library screen's tabs and which one an address opens.
export const LIBRARY_TABS = [
  { id: 'catalogue', label: 'Catalogue' },
  { id: 'favorites', label: 'Favoris' },
  { id: 'history', label: 'Historique' },
  { id: 'playlists', label: 'Mes playlists' },
  { id: 'banned', label: 'Bannis' },
] as const;

export type LibraryTabId = (typeof LIBRARY_TABS)[number]['id'];

const isTab = (value: string | null | undefined): value is LibraryTabId =>
  LIBRARY_TABS.some((t) => t.id === value);

/** `/library/:tab` first, then `?tab=`; an unknown tab in the path opens the catalogue. */
export function libraryTab(pathTab: string | undefined, queryTab: string | null): LibraryTabId {
  if (pathTab !== undefined) return isTab(pathTab) ? pathTab : 'catalogue';
  return isTab(queryTab) ? queryTab : 'catalogue';
}
