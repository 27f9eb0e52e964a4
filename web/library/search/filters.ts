// Filter chips of the home screen's search bar: genres, a tempo range and an
// energy range. Pure rules; the bar keeps the state.

export interface Range {
  min: number;
  max: number;
}

export interface SearchFilters {
  /** Track genres to keep (any of them); empty = all. */
  genre: string[];
  bpm: Range | null;
  energy: Range | null;
  /** Counts as an active filter when set; no chip sets it. */
  businessContext: string | null;
}

export const EMPTY_FILTERS: Readonly<SearchFilters> = Object.freeze({
  genre: [],
  bpm: null,
  energy: null,
  businessContext: null,
});

export interface RangeChip {
  id: 'slow' | 'mid' | 'fast' | 'low' | 'high';
  label: string;
  range: Range;
}

export const TEMPO_CHIPS: readonly RangeChip[] = [
  { id: 'slow', label: '≤90 BPM', range: { min: 0, max: 90 } },
  { id: 'mid', label: '90–120 BPM', range: { min: 90, max: 120 } },
  { id: 'fast', label: '≥120 BPM', range: { min: 120, max: 300 } },
];

export const ENERGY_CHIPS: readonly RangeChip[] = [
  { id: 'low', label: '≤40 energy', range: { min: 0, max: 40 } },
  { id: 'mid', label: '40–70 energy', range: { min: 40, max: 70 } },
  { id: 'high', label: '≥70 energy', range: { min: 70, max: 100 } },
];

export interface FilterableTrack {
  genre: string;
  bpm: number;
  energy: number;
}

export function isFilterActive(filters: SearchFilters): boolean {
  return filters.genre.length > 0 || filters.bpm !== null || filters.energy !== null || filters.businessContext !== null;
}

/** The genre chips: the first five distinct track genres, sorted, as stored. */
export function genreChipValues(tracks: readonly { genre: string }[], count = 5): string[] {
  return [...new Set(tracks.map((t) => t.genre))].sort().slice(0, count);
}

function inRange(value: number, range: Range | null): boolean {
  return range === null || (range.min <= value && value <= range.max);
}

export function trackPassesFilters(track: FilterableTrack, filters: SearchFilters): boolean {
  return (
    (filters.genre.length === 0 || filters.genre.includes(track.genre)) &&
    inRange(track.bpm, filters.bpm) &&
    inRange(track.energy, filters.energy)
  );
}

export function filterTracks<T extends FilterableTrack>(tracks: readonly T[], filters: SearchFilters): T[] {
  return tracks.filter((t) => trackPassesFilters(t, filters));
}

function sameRange(a: Range | null, b: Range): boolean {
  return a !== null && a.min === b.min && a.max === b.max;
}

export function isRangeChipOn(current: Range | null, chip: RangeChip): boolean {
  return sameRange(current, chip.range);
}

export interface ChipChange {
  filters: SearchFilters;
  /** Analytics payload of `chip_filter_applied`. */
  event: { type: 'genre' | 'bpm' | 'energy'; value: string; active: boolean };
}

/** A genre chip adds or removes its genre. */
export function toggleGenreChip(filters: SearchFilters, genre: string): ChipChange {
  const on = filters.genre.includes(genre);
  return {
    filters: { ...filters, genre: on ? filters.genre.filter((g) => g !== genre) : [...filters.genre, genre] },
    event: { type: 'genre', value: genre, active: !on },
  };
}

/** A tempo or energy chip selects its range, or clears it when it is the selected one. */
export function toggleRangeChip(filters: SearchFilters, kind: 'bpm' | 'energy', chip: RangeChip): ChipChange {
  const on = isRangeChipOn(filters[kind], chip);
  return {
    filters: { ...filters, [kind]: on ? null : { ...chip.range } },
    event: { type: kind, value: chip.id, active: !on },
  };
}
