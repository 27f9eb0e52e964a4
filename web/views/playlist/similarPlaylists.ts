// "Plus de jazz": the catalog playlists that share genres, business types and
// moods with the one shown.
export interface SimilarCandidate {
  id: string;
  genres?: readonly string[];
  businessTypes?: readonly string[];
  moods?: readonly string[];
}

export const SIMILAR_MAX = 8;

const strings = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : [];

/** The axes of any shown record (a user playlist has none). */
export function similarCandidate(p: { id: string; [field: string]: unknown }): SimilarCandidate {
  return { id: p.id, genres: strings(p.genres), businessTypes: strings(p.businessTypes), moods: strings(p.moods) };
}

const GENRE_WORDS: Readonly<Record<string, string>> = {
  'jazz-swing': 'jazz',
  'bossa-nova': 'bossa nova',
  'deep-house': 'deep house',
  rnb: 'R&B',
  'lo-fi': 'lo-fi',
  lofi: 'lo-fi',
  edm: 'EDM',
  ambient: 'ambient',
  chill: 'chill',
  lounge: 'lounge',
  classical: 'classique',
  pop: 'pop',
  indie: 'indie',
  rock: 'rock',
  electronic: 'électronique',
  acoustic: 'acoustique',
};

const BUSINESS_WORDS: Readonly<Record<string, string>> = {
  cafe: 'café',
  restaurant: 'restaurant',
  bar: 'bar',
  salon: 'salon',
  boutique: 'boutique',
  spa: 'spa',
  gym: 'salle de sport',
  hotel: 'hôtel',
  office: 'bureau',
};

const shared = (a: readonly string[] = [], b: readonly string[] = []) => a.filter((x) => b.includes(x)).length;
const word = (table: Readonly<Record<string, string>>, key: string | undefined) =>
  key !== undefined && Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;

/** Other catalog playlists by score (3 per genre, 2 per business type, 1 per mood in common), catalog order on ties. */
export function similarPlaylists<P extends SimilarCandidate>(shown: SimilarCandidate, catalog: readonly P[]): P[] {
  return catalog
    .filter((p) => p.id !== shown.id)
    .map((p, order) => ({
      p,
      order,
      score:
        3 * shared(p.genres, shown.genres) +
        2 * shared(p.businessTypes, shown.businessTypes) +
        shared(p.moods, shown.moods),
    }))
    .filter((x) => x.score > 0)
    .sort((a, b) => b.score - a.score || a.order - b.order)
    .slice(0, SIMILAR_MAX)
    .map((x) => x.p);
}

export function similarHeading(shown: SimilarCandidate): string {
  const genre = word(GENRE_WORDS, shown.genres?.[0]);
  if (genre) return `Plus de ${genre}`;
  const business = word(BUSINESS_WORDS, shown.businessTypes?.[0]);
  if (business) return `Plus pour ${business}`;
  return 'Playlists similaires';
}
