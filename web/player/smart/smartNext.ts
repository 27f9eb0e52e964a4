// On-device choice of what plays next: harmonic (Camelot), tempo and energy
// closeness, business/daypart context, recency of plays and artist variety.
// Pure apart from the clock and the random source, both injectable for tests.
// (a relative path: the development service loads this file outside the front end's aliases)
import type { BusinessType } from '../../catalog/types';

/** The fields of a catalog track that selection reads. */
export interface SmartTrack {
  id: number;
  artist?: string;
  genre?: string;
  subgenre?: string;
  bpm?: number;
  energy?: number;
  camelot?: string;
}

export interface HistoryEntry {
  trackId: number;
  playedAt?: number;
  artist?: string;
}

export type Daypart = 'morning' | 'lunch' | 'afternoon' | 'evening' | 'night';

export const HISTORY_HALF_LIFE_MS = 7_200_000;
export const EXPLORATION_PROBABILITY = 0.1;
export const MMR_LAMBDA = 0.7;
export const MMR_POOL = 20;
export const MMR_KEEP = 10;
export const DEFAULT_BPM = 100;
export const DEFAULT_ENERGY = 50;
const HOUSE_ARTIST = 'Tunevara AI';

// ---------------------------------------------------------------------------
// Camelot wheel

const wrap12 = (k: number) => ((k - 1 + 12) % 12) + 1;

function compatibleFor(n: number, letter: 'A' | 'B'): string[] {
  const other = letter === 'A' ? 'B' : 'A';
  return [
    `${n}${letter}`,
    `${wrap12(n + 1)}${letter}`,
    `${wrap12(n - 1)}${letter}`,
    `${n}${other}`,
    `${wrap12(n + 7)}${letter}`,
    `${wrap12(n + 3)}${letter}`,
    `${wrap12(n - 3)}${letter}`,
  ];
}

/** Compatible wheel codes of each of the 24 codes 1A … 12B, in preference order. */
export const CAMELOT_COMPAT: Readonly<Record<string, readonly string[]>> = (() => {
  const table: Record<string, string[]> = {};
  for (let n = 1; n <= 12; n++) {
    table[`${n}A`] = compatibleFor(n, 'A');
    table[`${n}B`] = compatibleFor(n, 'B');
  }
  return table;
})();

export function camelotCompatible(code: string | undefined | null): readonly string[] {
  if (!code) return [];
  return Object.prototype.hasOwnProperty.call(CAMELOT_COMPAT, code) ? CAMELOT_COMPAT[code] : [];
}

// ---------------------------------------------------------------------------
// Profiles

export const DAYPART_PROFILES: Readonly<
  Record<Daypart, { targetEnergy: number; maxBpm: number; mood: string }>
> = {
  morning: { targetEnergy: 30, maxBpm: 100, mood: 'calm' },
  lunch: { targetEnergy: 50, maxBpm: 115, mood: 'upbeat' },
  afternoon: { targetEnergy: 45, maxBpm: 110, mood: 'moderate' },
  evening: { targetEnergy: 35, maxBpm: 100, mood: 'lounge' },
  night: { targetEnergy: 60, maxBpm: 130, mood: 'energetic' },
};

export const BUSINESS_PROFILES: Readonly<
  Record<
    BusinessType,
    { maxEnergy: number; maxBpm: number; preferInstrumental: boolean; genres: readonly string[] }
  >
> = {
  restaurant: { maxEnergy: 50, maxBpm: 110, preferInstrumental: true, genres: ['jazz', 'lounge', 'bossa', 'chill'] },
  bar: { maxEnergy: 75, maxBpm: 128, preferInstrumental: false, genres: ['deep-house', 'urban', 'lounge', 'electro'] },
  salon: { maxEnergy: 40, maxBpm: 100, preferInstrumental: true, genres: ['chill', 'lounge', 'zen', 'jazz'] },
  boutique: { maxEnergy: 60, maxBpm: 120, preferInstrumental: false, genres: ['pop', 'chill', 'lounge', 'urban'] },
  spa: { maxEnergy: 25, maxBpm: 85, preferInstrumental: true, genres: ['zen', 'chill'] },
  gym: { maxEnergy: 90, maxBpm: 140, preferInstrumental: false, genres: ['electro', 'pop', 'urban', 'deep-house'] },
  hotel: { maxEnergy: 40, maxBpm: 105, preferInstrumental: true, genres: ['lounge', 'jazz-swing', 'chill', 'bossa-nova'] },
  office: { maxEnergy: 60, maxBpm: 110, preferInstrumental: true, genres: ['lounge', 'ambient', 'chill', 'jazz-swing'] },
};

export const TARGET_ENERGY: Readonly<Record<BusinessType, Readonly<Record<Daypart, number>>>> = {
  restaurant: { morning: 30, lunch: 50, afternoon: 40, evening: 45, night: 50 },
  bar: { morning: 40, lunch: 55, afternoon: 60, evening: 75, night: 80 },
  salon: { morning: 30, lunch: 35, afternoon: 35, evening: 30, night: 30 },
  boutique: { morning: 45, lunch: 60, afternoon: 55, evening: 50, night: 50 },
  spa: { morning: 20, lunch: 25, afternoon: 25, evening: 25, night: 25 },
  gym: { morning: 75, lunch: 80, afternoon: 75, evening: 85, night: 85 },
  hotel: { morning: 35, lunch: 45, afternoon: 40, evening: 40, night: 35 },
  office: { morning: 50, lunch: 55, afternoon: 50, evening: 45, night: 40 },
};

const own = (o: object, k: string | undefined | null): boolean =>
  !!k && Object.prototype.hasOwnProperty.call(o, k);

function targetRow(businessType: string | undefined | null) {
  return own(TARGET_ENERGY, businessType) ? TARGET_ENERGY[businessType as BusinessType] : null;
}

// ---------------------------------------------------------------------------
// Dayparts

export function currentDaypart(now: Date = new Date()): Daypart {
  const h = now.getHours();
  if (h >= 6 && h < 11) return 'morning';
  if (h >= 11 && h < 14) return 'lunch';
  if (h >= 14 && h < 18) return 'afternoon';
  if (h >= 18 && h < 21) return 'evening';
  return 'night';
}

/** The wider bounds the mood arc plans with (evening runs to 22:00, morning starts at 05:00). */
export function arcDaypart(h: number): Daypart {
  if (h >= 5 && h < 11) return 'morning';
  if (h >= 11 && h < 14) return 'lunch';
  if (h >= 14 && h < 18) return 'afternoon';
  if (h >= 18 && h < 22) return 'evening';
  return 'night';
}

// ---------------------------------------------------------------------------
// Scores

const bpmOf = (t: SmartTrack) => (typeof t.bpm === 'number' && t.bpm > 0 ? t.bpm : DEFAULT_BPM);
const energyOf = (t: SmartTrack) => (typeof t.energy === 'number' ? t.energy : DEFAULT_ENERGY);

/** Rounds to the nearest integer, halves upward, immune to binary noise such as 52.49999999. */
function roundHalfUp(x: number): number {
  return Math.floor(Math.round(x * 1e9) / 1e9 + 0.5);
}

export function tempoScore(a: SmartTrack, b: SmartTrack): number {
  const ref = bpmOf(a);
  return Math.max(0, 100 - (Math.abs(ref - bpmOf(b)) / ref) * 1500);
}

export function energyScore(a: SmartTrack, b: SmartTrack): number {
  return Math.max(0, 100 - Math.abs(energyOf(a) - energyOf(b)) * 2.5);
}

export function keyScore(a: SmartTrack, b: SmartTrack): number {
  return b.camelot && camelotCompatible(a.camelot).includes(b.camelot) ? 100 : 30;
}

export function contextScore(
  track: SmartTrack,
  businessType?: string | null,
  timeOfDay?: Daypart | null,
): number {
  if (!businessType || !timeOfDay) return 50;
  const row = targetRow(businessType);
  if (!row) return 50;
  const t = own(row, timeOfDay) ? row[timeOfDay] : 50;
  return Math.max(0, 100 - Math.abs(energyOf(track) - t) * 2);
}

export function historyPenalty(trackId: number, history: readonly HistoryEntry[], now: number): number {
  let sum = 0;
  for (const h of history) {
    if (h.trackId !== trackId) continue;
    const at = typeof h.playedAt === 'number' ? h.playedAt : 0;
    sum += 50 * Math.pow(0.5, (now - at) / HISTORY_HALF_LIFE_MS);
  }
  return Math.min(100, sum);
}

export function transitionScore(
  a: SmartTrack,
  b: SmartTrack,
  opts: { historyBoost?: number; contextScore?: number } = {},
): number {
  const hb = opts.historyBoost ?? 100;
  const ctx = opts.contextScore ?? 50;
  return roundHalfUp(
    0.35 * keyScore(a, b) + 0.25 * tempoScore(a, b) + 0.2 * energyScore(a, b) + 0.15 * hb + 0.05 * ctx,
  );
}

export function trackSimilarity(a: SmartTrack, b: SmartTrack): number {
  const sub = a.subgenre && a.subgenre === b.subgenre ? 100 : 0;
  return (tempoScore(a, b) + energyScore(a, b) + sub) / 3;
}

// ---------------------------------------------------------------------------
// pickSmartNext

export interface PickOptions {
  excludeIds?: readonly number[];
  businessType?: string | null;
  timeOfDay?: Daypart | null;
  enableExploration?: boolean;
  enableMMR?: boolean;
  /** Random source in [0, 1); Math.random by default. */
  random?: () => number;
  /** Clock in ms; Date.now() by default. */
  now?: number;
}

export function pickSmartNext<T extends SmartTrack>(
  current: SmartTrack | null | undefined,
  history: readonly HistoryEntry[],
  candidates: readonly T[],
  options: PickOptions = {},
): T | null {
  const {
    excludeIds = [],
    businessType = null,
    timeOfDay = null,
    enableExploration = true,
    enableMMR = true,
    random = Math.random,
  } = options;
  const now = options.now ?? Date.now();
  if (!candidates.length) return null;

  const excluded = new Set(excludeIds);
  if (!current) {
    const open = candidates.filter((c) => !excluded.has(c.id));
    return open.length ? open[Math.floor(random() * open.length) % open.length] : null;
  }

  excluded.add(current.id);
  for (const h of history.slice(0, 5)) excluded.add(h.trackId);
  let pool = candidates.filter((c) => !excluded.has(c.id));

  if (current.subgenre) {
    const sameSub = pool.filter((c) => c.subgenre === current.subgenre);
    if (sameSub.length >= 5) pool = sameSub;
    else if (current.genre) {
      const sameGenre = pool.filter((c) => c.genre === current.genre);
      if (sameGenre.length >= 5) pool = sameGenre;
    }
  }
  if (!pool.length) return null;

  const withContext = !!businessType && !!timeOfDay;
  const scored = pool
    .map((track, order) => ({
      track,
      order,
      score: transitionScore(current, track, {
        historyBoost: 100 - historyPenalty(track.id, history, now),
        contextScore: withContext ? contextScore(track, businessType, timeOfDay) : 50,
      }),
    }))
    .sort((x, y) => y.score - x.score || x.order - y.order);

  let diversified: typeof scored;
  if (enableMMR) {
    const rest = scored.slice(0, MMR_POOL);
    diversified = [rest.shift()!];
    while (diversified.length < MMR_KEEP && rest.length) {
      let best = -1;
      let bestValue = -Infinity;
      rest.forEach((cand, i) => {
        let sim = 0;
        for (const taken of diversified) sim = Math.max(sim, trackSimilarity(cand.track, taken.track));
        const value = MMR_LAMBDA * cand.score - (1 - MMR_LAMBDA) * sim;
        if (value > bestValue) {
          bestValue = value;
          best = i;
        }
      });
      diversified.push(rest.splice(best, 1)[0]);
    }
  } else {
    diversified = scored.slice(0, MMR_KEEP);
  }

  let finalList = diversified;
  const distinctArtists = new Set(candidates.map((c) => c.artist));
  if (distinctArtists.size > 1) {
    const artistById = new Map(candidates.map((c) => [c.id, c.artist]));
    const counts = new Map<string, number>();
    for (const h of history.slice(0, 10)) {
      const artist = h.artist ?? artistById.get(h.trackId);
      if (artist) counts.set(artist, (counts.get(artist) ?? 0) + 1);
    }
    const varied = diversified.filter(
      (c) => !c.track.artist || c.track.artist === HOUSE_ARTIST || (counts.get(c.track.artist) ?? 0) < 2,
    );
    if (varied.length) finalList = varied;
  }

  if (enableExploration && finalList.length > 1 && random() < EXPLORATION_PROBABILITY) {
    return finalList[Math.floor(random() * finalList.length) % finalList.length].track;
  }
  return finalList[0].track;
}

// ---------------------------------------------------------------------------
// pickLeastRecent: smart selection that never runs dry

/** Share of the pool, least recently played first, that a relaxed pick chooses from. */
export const RELAXED_SHARE = 1 / 3;

/** How much a past play still counts: halves every two hours, 0 for a track never played. */
export function playWeight(trackId: number, history: readonly HistoryEntry[], now: number): number {
  const entry = history.find((h) => h.trackId === trackId);
  return entry ? Math.pow(0.5, (now - (entry.playedAt ?? 0)) / HISTORY_HALF_LIFE_MS) : 0;
}

/**
 * The pick once every track has been excluded: the exclusions are relaxed to the
 * tracks played least recently (the third of the pool with the lowest two-hour
 * weights), and the best transition among them wins. The current track comes back
 * only when it is the pool's only track. None only for an empty pool.
 */
export function pickLeastRecent<T extends SmartTrack>(
  current: SmartTrack | null | undefined,
  history: readonly HistoryEntry[],
  pool: readonly T[],
  options: PickOptions = {},
): T | null {
  const now = options.now ?? Date.now();
  const others = pool.filter((t) => !current || t.id !== current.id);
  if (!others.length) return pool[0] ?? null;
  const ranked = others
    .map((track, order) => ({ track, order, weight: playWeight(track.id, history, now) }))
    .sort((x, y) => x.weight - y.weight || x.order - y.order);
  const keep = ranked.slice(0, Math.max(1, Math.ceil(ranked.length * RELAXED_SHARE))).map((r) => r.track);
  // Recency has already chosen: the pick among them reads no history and excludes nothing.
  return pickSmartNext(current, [], keep, { ...options, excludeIds: [], now });
}

// ---------------------------------------------------------------------------
// buildSmartList

export interface SmartListOptions {
  genres?: readonly string[];
  businessType?: string | null;
  timeOfDay?: Daypart | null;
  maxTracks?: number;
  avoidIds?: readonly number[];
}

export function buildSmartList<T extends SmartTrack>(tracks: readonly T[], options: SmartListOptions = {}): T[] {
  const { genres = [], businessType = null, timeOfDay = null, maxTracks = 50, avoidIds = [] } = options;
  let pool = [...tracks];
  if (genres.length) pool = pool.filter((t) => !!t.genre && genres.includes(t.genre));
  if (own(BUSINESS_PROFILES, businessType)) {
    const p = BUSINESS_PROFILES[businessType as BusinessType];
    pool = pool.filter(
      (t) =>
        energyOf(t) <= p.maxEnergy &&
        bpmOf(t) <= p.maxBpm &&
        (genres.length > 0 || (!!t.genre && p.genres.includes(t.genre))),
    );
  }
  if (own(DAYPART_PROFILES, timeOfDay)) {
    const max = DAYPART_PROFILES[timeOfDay as Daypart].maxBpm;
    pool = pool.filter((t) => bpmOf(t) <= max);
  }
  const avoid = new Set(avoidIds);
  pool = pool.filter((t) => !avoid.has(t.id));
  if (!pool.length || maxTracks <= 0) return [];

  const target = own(DAYPART_PROFILES, timeOfDay) ? DAYPART_PROFILES[timeOfDay as Daypart].targetEnergy : 40;
  let firstIdx = 0;
  pool.forEach((t, i) => {
    if (Math.abs(energyOf(t) - target) < Math.abs(energyOf(pool[firstIdx]) - target)) firstIdx = i;
  });
  const chain = [pool.splice(firstIdx, 1)[0]];
  while (chain.length < maxTracks && pool.length) {
    const last = chain[chain.length - 1];
    let bestIdx = 0;
    let bestScore = -Infinity;
    pool.forEach((t, i) => {
      const s = transitionScore(last, t);
      if (s > bestScore) {
        bestScore = s;
        bestIdx = i;
      }
    });
    chain.push(pool.splice(bestIdx, 1)[0]);
  }
  return chain;
}

// ---------------------------------------------------------------------------
// buildMoodArc

export const ARC_STEPS_PER_HOUR = 17;

export function buildMoodArc<T extends SmartTrack>(
  tracks: readonly T[],
  businessType: string = 'cafe',
  hours = 4,
  now: Date = new Date(),
): T[] {
  if (!tracks.length) return [];
  const steps = ARC_STEPS_PER_HOUR * hours;
  const h0 = now.getHours();
  const row = targetRow(businessType);
  const left = [...tracks];
  const arc: T[] = [];
  for (let k = 0; k < steps && left.length; k++) {
    const hour = (h0 + Math.floor(k / ARC_STEPS_PER_HOUR)) % 24;
    const target = row ? row[arcDaypart(hour)] : 50;
    let cands = left.filter((t) => Math.abs(energyOf(t) - target) <= 12);
    if (!cands.length) cands = left.filter((t) => Math.abs(energyOf(t) - target) <= 25);
    if (!cands.length) cands = left;
    let pick = cands[0];
    if (!arc.length) {
      for (const c of cands) if (Math.abs(energyOf(c) - target) < Math.abs(energyOf(pick) - target)) pick = c;
    } else {
      const prev = arc[arc.length - 1];
      let best = -Infinity;
      for (const c of cands) {
        const s = transitionScore(prev, c);
        if (s > best) {
          best = s;
          pick = c;
        }
      }
    }
    arc.push(pick);
    left.splice(left.indexOf(pick), 1);
  }
  return arc;
}
