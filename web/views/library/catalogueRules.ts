// The library's "Catalogue" tab: filter chips from the default playlists' axes,
// and the three sort orders.
import type { DefaultPlaylist } from '@/service';
export type CatalogueEntry = Pick<DefaultPlaylist, 'id' | 'name' | 'trackCount' | 'pinnedPosition' | 'generatedAt' | 'axes'>;

export interface Chip {
  id: string;
  label: string;
  count: number;
}

export const CHIP_MAX = 12;

const LABELS: Readonly<Record<'businessType' | 'mood' | 'daypart', Readonly<Record<string, string>>>> = {
  businessType: {
    restaurant: 'Restaurants',
    bar: 'Bars',
    salon: 'Salons',
    boutique: 'Boutiques',
    spa: 'Spas',
    gym: 'Salles de sport',
    hotel: 'Hôtels',
    office: 'Bureaux',
  },
  mood: {
    chill: 'Chill',
    cosy: 'Cosy',
    energique: 'Énergique',
    sophistique: 'Sophistiqué',
    festif: 'Festif',
    trendy: 'Tendance',
  },
  daypart: { morning: 'Matin', lunch: 'Déjeuner', afternoon: 'Après-midi', evening: 'Soir' },
};

const AXES = [
  ['businessType', 'bt'],
  ['mood', 'mood'],
  ['daypart', 'daypart'],
] as const;

function label(axis: keyof typeof LABELS, value: string): string {
  return Object.prototype.hasOwnProperty.call(LABELS[axis], value) ? LABELS[axis][value] : value;
}

/** "Tout", then each axis's values by count (ties in order of first appearance), twelve at most. */
export function catalogueChips(playlists: readonly CatalogueEntry[]): Chip[] {
  const chips: Chip[] = [{ id: 'all', label: 'Tout', count: playlists.length }];
  for (const [axis, prefix] of AXES) {
    const counts = new Map<string, number>();
    for (const p of playlists) {
      const value = p.axes?.[axis];
      if (typeof value === 'string' && value) counts.set(value, (counts.get(value) ?? 0) + 1);
    }
    // Map keeps first-appearance order; the sort is stable.
    const ordered = [...counts.entries()].sort((a, b) => b[1] - a[1]);
    for (const [value, count] of ordered) chips.push({ id: `${prefix}:${value}`, label: label(axis, value), count });
  }
  return chips.slice(0, CHIP_MAX);
}

export function chipFilter<P extends CatalogueEntry>(playlists: readonly P[], chipId: string): P[] {
  if (chipId === 'all') return [...playlists];
  const [prefix, ...rest] = chipId.split(':');
  const value = rest.join(':');
  const axis = AXES.find(([, p]) => p === prefix)?.[0];
  if (!axis) return [...playlists];
  return playlists.filter((p) => p.axes?.[axis] === value);
}

export type CatalogueSort = 'default' | 'name' | 'tracks';

export const SORT_LABELS: Readonly<Record<CatalogueSort, string>> = {
  default: 'Tri par défaut',
  name: 'Nom A→Z',
  tracks: 'Nb de titres',
};

const time = (text: string) => {
  const t = Date.parse(text);
  return Number.isFinite(t) ? t : 0;
};

export function sortCatalogue<P extends CatalogueEntry>(playlists: readonly P[], sort: CatalogueSort): P[] {
  const list = [...playlists];
  if (sort === 'name') return list.sort((a, b) => a.name.localeCompare(b.name, 'fr'));
  if (sort === 'tracks') return list.sort((a, b) => (b.trackCount ?? 0) - (a.trackCount ?? 0));
  const pos = (p: P) => (typeof p.pinnedPosition === 'number' ? p.pinnedPosition : Infinity);
  return list.sort((a, b) => {
    const pa = pos(a);
    const pb = pos(b);
    if (pa !== pb) return pa < pb ? -1 : 1;
    return time(b.generatedAt) - time(a.generatedAt);
  });
}
