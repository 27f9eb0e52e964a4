// The home screen's choices: greeting, daypart hint, business cards, the
// "Reprenez l'écoute" shelf and the playlist row.
import { tracksOfPlaylist } from '../shared/playlist-tracks';

export interface HomePlaylist {
  id: string;
  trackIds: number[];
}

export interface HomeTrack {
  id: number;
}

export interface HistoryEntryLike {
  trackId: number;
}

export const BUSINESS_CARDS = [
  { key: 'cafe', label: 'Café & Boulangerie', icon: '☕' },
  { key: 'restaurant', label: 'Restaurant', icon: '🍽️' },
  { key: 'bar', label: 'Bar & Cocktail', icon: '🍸' },
  { key: 'salon', label: 'Salon de coiffure', icon: '✂️' },
  { key: 'boutique', label: 'Boutique', icon: '🛍️' },
  { key: 'spa', label: 'Spa & Bien-être', icon: '🧘' },
  { key: 'gym', label: 'Salle de sport', icon: '💪' },
  { key: 'hotel', label: 'Hôtel', icon: '🏨' },
] as const;

export type BusinessCardKey = (typeof BUSINESS_CARDS)[number]['key'];

export function businessCardLabel(key: string | null): string | null {
  return BUSINESS_CARDS.find((c) => c.key === key)?.label ?? null;
}

export type Daypart = 'morning' | 'lunch' | 'afternoon' | 'evening' | 'night';

export const DAYPART_HINTS: Readonly<Record<Daypart, string>> = {
  morning: 'jazz calme',
  lunch: 'bossa nova',
  afternoon: 'chill détendu',
  evening: 'lounge feutré',
  night: 'deep house',
};

/** "Bonjour" before noon, "Bon après-midi" before 18:00, "Bonsoir" after. */
export function greetingFor(date: Date): string {
  const h = date.getHours();
  if (h < 12) return 'Bonjour';
  if (h < 18) return 'Bon après-midi';
  return 'Bonsoir';
}

/** The playlists recommended for a card, looked up in the catalog; all of them without a list. */
export function playlistsForCard<P extends HomePlaylist>(
  catalog: readonly P[],
  card: string | null,
  businessPlaylists: Readonly<Record<string, readonly string[]>>,
): P[] {
  const ids = card ? businessPlaylists[card] : undefined;
  if (!ids) return [...catalog];
  const out: P[] = [];
  for (const id of ids) {
    const playlist = catalog.find((p) => p.id === id);
    if (playlist) out.push(playlist);
  }
  return out;
}

export const RESUME_LIMIT = 6;

/**
 * "Reprenez l'écoute": playlists ranked by how many history entries fall in them
 * (ties keep catalog order), then the selected card's recommendations, then the
 * rest of the catalog, six in all.
 */
export function resumeListening<P extends HomePlaylist>(
  catalog: readonly P[],
  history: readonly HistoryEntryLike[],
  card: string | null,
  businessPlaylists: Readonly<Record<string, readonly string[]>>,
): P[] {
  const counted = catalog
    .map((playlist, order) => {
      const ids = new Set(Array.isArray(playlist.trackIds) ? playlist.trackIds : []);
      return { playlist, order, count: history.filter((h) => ids.has(h.trackId)).length };
    })
    .filter((c) => c.count > 0)
    .sort((a, b) => b.count - a.count || a.order - b.order)
    .map((c) => c.playlist);

  const out: P[] = [];
  const seen = new Set<string>();
  const push = (p: P) => {
    if (out.length < RESUME_LIMIT && !seen.has(p.id)) {
      seen.add(p.id);
      out.push(p);
    }
  };
  counted.forEach(push);
  playlistsForCard(catalog, card, businessPlaylists).forEach(push);
  catalog.forEach(push);
  return out;
}

export const ROW_LIMIT = 12;
export const DYNAMIC_TRACKS_MAX = 30;

export type SmartListBuilder<T> = (
  tracks: readonly T[],
  options: { businessType?: string; timeOfDay?: Daypart; maxTracks?: number; avoidIds?: readonly number[] },
) => T[];

/**
 * The playlist row: the card's playlists (or the whole catalog), each given its
 * dynamic tracks — a smooth chain over its catalog tracks (catalog order; the whole
 * catalog when it matches none) for the card and the daypart — first twelve.
 */
export function playlistRow<P extends HomePlaylist, T extends HomeTrack>(
  catalog: readonly P[],
  tracks: readonly T[],
  card: string | null,
  daypart: Daypart,
  businessPlaylists: Readonly<Record<string, readonly string[]>>,
  buildSmartList: SmartListBuilder<T>,
): (P & { dynamicTracks: T[] })[] {
  return playlistsForCard(catalog, card, businessPlaylists)
    .slice(0, ROW_LIMIT)
    .map((playlist) => {
      const ids = new Set(Array.isArray(playlist.trackIds) ? playlist.trackIds : []);
      const own = tracks.filter((t) => ids.has(t.id));
      const dynamicTracks = buildSmartList(own.length > 0 ? own : tracks, {
        businessType: card ?? undefined,
        timeOfDay: daypart,
        avoidIds: [],
        maxTracks: DYNAMIC_TRACKS_MAX,
      });
      return { ...playlist, dynamicTracks };
    });
}

/** What the row's "▶" plays: the dynamic tracks, else the playlist's own tracks. */
export function rowPlayList<T extends HomeTrack>(
  playlist: { trackIds?: unknown; dynamicTracks?: T[] },
  tracks: readonly T[],
): T[] {
  if (playlist.dynamicTracks && playlist.dynamicTracks.length > 0) return playlist.dynamicTracks;
  return tracksOfPlaylist(playlist, tracks);
}
