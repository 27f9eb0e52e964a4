// The catalog playlist fields the library reads.
export interface CatalogPlaylistLike {
  id: string;
  name: string;
  icon?: string;
  description?: string;
  trackIds?: unknown;
  color?: string;
  cover?: string | null;
  isDefault?: boolean;
}
