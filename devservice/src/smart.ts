// Server-side proposals: the next track for a shop (business type, time of day,
// energy, tempo and harmonic compatibility), made-for-you shelves and
// generated playlists, mood arcs for zones.
import { camelotCompatible, currentDaypart, type Daypart } from '../../web/player/smart/smartNext.ts';
import { PLAYLISTS, TRACKS, TRACK_BY_ID, type CatalogTrack } from './catalog.ts';

const TARGET_ENERGY: Record<string, Record<Daypart, number>> = {
  default: { morning: 35, lunch: 45, afternoon: 45, evening: 40, night: 30 },
  bar: { morning: 35, lunch: 45, afternoon: 50, evening: 65, night: 70 },
  gym: { morning: 70, lunch: 75, afternoon: 75, evening: 80, night: 70 },
  spa: { morning: 15, lunch: 20, afternoon: 20, evening: 15, night: 10 },
  boutique: { morning: 45, lunch: 55, afternoon: 55, evening: 50, night: 40 },
};

function targetEnergy(businessType: string, daypart: Daypart): number {
  return (TARGET_ENERGY[businessType] ?? TARGET_ENERGY.default)[daypart];
}

/**
 * Close Camelot neighbours: the first four codes of the wheel's preference list
 * (same code, ±1 on the wheel, the relative major/minor).
 */
function harmonicallyCompatible(a: string, b: string): boolean {
  return camelotCompatible(a).slice(0, 4).includes(b);
}

function businessFit(track: CatalogTrack, businessType: string): number {
  let fits = 0;
  for (const p of PLAYLISTS) if ((p.businessTypes as readonly string[]).includes(businessType) && p.trackIds.includes(track.id)) fits++;
  return Math.min(fits, 6) / 6;
}

export interface SmartNextInput {
  currentTrackId: number | null;
  historyTrackIds: number[];
  businessType: string;
  now?: Date;
}

export interface SmartProposal {
  trackId: number;
  title: string;
  score: number;
  reason: string;
}

export function smartNext(input: SmartNextInput): SmartProposal | null {
  const daypart = currentDaypart(input.now);
  const target = targetEnergy(input.businessType, daypart);
  const current = input.currentTrackId !== null ? TRACK_BY_ID.get(input.currentTrackId) : undefined;
  const recent = new Set(input.historyTrackIds.slice(0, 5));
  let best: SmartProposal | null = null;
  for (const track of TRACKS) {
    if (current && track.id === current.id) continue;
    let score = businessFit(track, input.businessType) * 40;
    score += Math.max(0, 30 - Math.abs(track.energy - target));
    if (current) {
      if (harmonicallyCompatible(current.camelot, track.camelot)) score += 15;
      score += Math.max(0, 15 - Math.abs(track.bpm - current.bpm) / 2);
    }
    if (recent.has(track.id)) score -= 50;
    const historyIndex = input.historyTrackIds.indexOf(track.id);
    if (historyIndex >= 5) score -= 10;
    if (!best || score > best.score) {
      best = { trackId: track.id, title: track.title, score: Math.round(score * 10) / 10, reason: `${input.businessType}/${daypart}` };
    }
  }
  return best;
}

export function playlistsFor(businessType: string) {
  const own = PLAYLISTS.filter((p) => (p.businessTypes as readonly string[]).includes(businessType));
  return own.length > 0 ? own : PLAYLISTS.filter((p) => p.businessTypes.includes('restaurant'));
}

/** A stable pseudo-random pick (same user, same day → same wild card). */
export function stablePick<T>(items: T[], seed: string): T {
  let h = 2166136261;
  for (let i = 0; i < seed.length; i++) {
    h ^= seed.charCodeAt(i);
    h = Math.imul(h, 16777619);
  }
  return items[Math.abs(h) % items.length];
}

export const ZONE_FUNCTIONS = ['accueil', 'ambiance', 'détente', 'énergie'] as const;

/** An energy curve (one point per hour), genres and a function for one zone. */
export function moodArcFor(businessType: string, zoneIndex: number, durationHours: number, now = new Date()) {
  const start = targetEnergy(businessType, currentDaypart(now));
  const energyCurve: number[] = [];
  for (let h = 0; h <= durationHours; h++) {
    const wave = Math.round(start + 12 * Math.sin((h / Math.max(1, durationHours)) * Math.PI) - zoneIndex * 5);
    energyCurve.push(Math.max(5, Math.min(95, wave)));
  }
  const lists = playlistsFor(businessType);
  const playlist = lists[zoneIndex % lists.length];
  return {
    playlistId: playlist.id,
    energyCurve,
    genres: playlist.genres,
    zoneFunction: ZONE_FUNCTIONS[zoneIndex % ZONE_FUNCTIONS.length],
  };
}
