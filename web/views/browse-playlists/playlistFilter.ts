// The playlist list's filter: a text over name and description, and three chip
// groups (business type, genre, mood) — any chip within a group, all groups together.

export interface FilterablePlaylist {
  name: string;
  description?: string;
  businessTypes?: string[];
  genres?: string[];
  moods?: string[];
}

export type ChipGroup = 'businessTypes' | 'genres' | 'moods';

export interface PlaylistFilterState {
  text: string;
  businessTypes: string[];
  genres: string[];
  moods: string[];
}

export const EMPTY_PLAYLIST_FILTER: Readonly<PlaylistFilterState> = Object.freeze({
  text: '',
  businessTypes: [],
  genres: [],
  moods: [],
});

export const BUSINESS_CHIP_LABELS: Readonly<Record<string, string>> = {
  cafe: 'Café',
  restaurant: 'Restaurant',
  bar: 'Bar',
  salon: 'Salon',
  boutique: 'Boutique',
  spa: 'Spa',
  gym: 'Salle de sport',
  hotel: 'Hôtel',
  office: 'Bureau',
};

export const GENRE_CHIP_LABELS: Readonly<Record<string, string>> = {
  'jazz-swing': 'Jazz',
  'bossa-nova': 'Bossa nova',
  'deep-house': 'Deep house',
  rnb: 'R&B',
  'lo-fi': 'Lo-fi',
  lofi: 'Lo-fi',
  edm: 'EDM',
  ambient: 'Ambient',
  chill: 'Chill',
  lounge: 'Lounge',
  classical: 'Classique',
  pop: 'Pop',
  indie: 'Indie',
  rock: 'Rock',
  electronic: 'Électronique',
  acoustic: 'Acoustique',
  blues: 'Blues',
};

export const MOOD_CHIP_LABELS: Readonly<Record<string, string>> = {
  jazz: 'Jazz',
  chill: 'Chill',
  lounge: 'Lounge',
  acoustic: 'Acoustique',
  pop: 'Pop',
  ambient: 'Ambient',
  classical: 'Classique',
  energetic: 'Énergique',
  romantic: 'Romantique',
  focus: 'Focus',
};

export const CHIP_GROUPS: readonly { group: ChipGroup; title: string; labels: Readonly<Record<string, string>> }[] = [
  { group: 'businessTypes', title: 'Type de commerce', labels: BUSINESS_CHIP_LABELS },
  { group: 'genres', title: 'Genre', labels: GENRE_CHIP_LABELS },
  { group: 'moods', title: 'Ambiance', labels: MOOD_CHIP_LABELS },
];

/** A value without a label shows unchanged. */
export function chipLabel(labels: Readonly<Record<string, string>>, value: string): string {
  return Object.prototype.hasOwnProperty.call(labels, value) ? labels[value] : value;
}

/** The union of one kind of values over the playlists, sorted, duplicates removed. */
export function chipValues(playlists: readonly FilterablePlaylist[], group: ChipGroup): string[] {
  const values = new Set<string>();
  for (const p of playlists) for (const v of p[group] ?? []) values.add(v);
  return [...values].sort();
}

export function isPlaylistFilterActive(state: PlaylistFilterState): boolean {
  return (
    state.text.trim() !== '' || state.businessTypes.length > 0 || state.genres.length > 0 || state.moods.length > 0
  );
}

export function playlistMatches(playlist: FilterablePlaylist, state: PlaylistFilterState): boolean {
  const query = state.text.trim().toLowerCase();
  if (query && !`${playlist.name} ${playlist.description ?? ''}`.toLowerCase().includes(query)) return false;
  for (const group of ['businessTypes', 'genres', 'moods'] as const) {
    const on = state[group];
    if (on.length > 0 && !(playlist[group] ?? []).some((v) => on.includes(v))) return false;
  }
  return true;
}

export function toggleChip(state: PlaylistFilterState, group: ChipGroup, value: string): PlaylistFilterState {
  const on = state[group];
  return { ...state, [group]: on.includes(value) ? on.filter((v) => v !== value) : [...on, value] };
}

/** Subtitle under "Toutes les playlists": count, " playlist", plural "s", " · filtrées". */
export function playlistCountText(matching: number, userCount: number, filtering: boolean): string {
  const count = filtering ? matching : matching + userCount;
  return `${count} playlist${count > 1 ? 's' : ''}${filtering ? ' · filtrées' : ''}`;
}
