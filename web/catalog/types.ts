// Records of the built-in catalog. Plain object types (not interfaces), so that
// they fit the loosely typed records that screens and stores pass around.

export type BusinessType = 'restaurant' | 'bar' | 'salon' | 'boutique' | 'spa' | 'gym' | 'hotel' | 'office';

export type Mood =
  | 'chill'
  | 'jazz'
  | 'lounge'
  | 'classical'
  | 'ambient'
  | 'acoustic'
  | 'pop'
  | 'energetic'
  | 'electronic';

export type Track = {
  /** Catalog-wide id, 1 to 11: the key by which lists, likes, history and the service refer to a track. */
  id: number;
  title: string;
  /** "Tunevara AI" for the house-generated tracks. */
  artist: string;
  /** A genre id of `genreList` (never `all`). */
  genre: string;
  subgenre: string;
  /** Declared length in seconds (display and totals); the player uses the real length of the audio. */
  duration: number;
  bpm: number;
  /** Perceived energy, 0–100. */
  energy: number;
  /** Letter name, `b` for flat, trailing `m` for minor. */
  key: string;
  /** Camelot-wheel code (1–12 then A for minor, B for major); the only key field harmonic mixing reads. */
  camelot: string;
  /** Timbral brightness, 0–100. */
  brightness: number;
  /** Root-relative address of the audio file. */
  file: string;
  /** Root-relative address of the square cover image. */
  cover: string;
};

export type CatalogPlaylist = {
  id: string;
  name: string;
  /** One emoji, shown on gradient tiles. */
  icon: string;
  description: string;
  /** Track ids in play order. */
  trackIds: number[];
  /** Accent colour, #RRGGBB. */
  color: string;
  /** [lowest, highest] tempo the playlist is meant for (descriptive only). */
  bpmRange: [number, number];
  /** Root-relative address of the square cover image. */
  cover: string;
  isDefault: boolean;
  genres: string[];
  businessTypes: BusinessType[];
  moods: Mood[];
  /** "approved" on the business playlists; absent on the ambiance playlists. */
  _curationStatus?: 'approved';
};

export type Genre = {
  id: string;
  /** French display label. */
  name: string;
  icon: string;
};
