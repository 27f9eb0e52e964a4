// The playlist screen's three ways of playing: in order, shuffled, or a
// four-hour mood arc over the whole catalog for the shop's business type.
import type { Track } from '@/catalog';
import { buildMoodArc } from '@/player';

export type PlaylistPlayMode = 'sequential' | 'shuffle' | 'smart';

export const PLAY_MODES: readonly { mode: PlaylistPlayMode; label: string; sub: string }[] = [
  { mode: 'sequential', label: "Lecture dans l'ordre", sub: 'Suivre la playlist piste par piste' },
  { mode: 'shuffle', label: 'Lecture aléatoire', sub: 'Mélanger les morceaux de la playlist' },
  { mode: 'smart', label: 'Lecture intelligente', sub: 'Adaptée à votre commerce sur 4h' },
];

export const modeLabel = (mode: PlaylistPlayMode) => PLAY_MODES.find((m) => m.mode === mode)!.label;

/** The business type smart play plans for when the shop set none: the app's default. */
export const DEFAULT_BUSINESS_TYPE = 'restaurant';

/** A shuffled copy (Fisher–Yates: every order equally likely). */
export function shuffled<T>(list: readonly T[], random: () => number = Math.random): T[] {
  const out = [...list];
  for (let i = out.length - 1; i > 0; i--) {
    const j = Math.min(i, Math.floor(random() * (i + 1)));
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

export interface ModeContext {
  /** Every catalog track (smart play draws from all of them, not only the playlist's). */
  catalog: readonly Track[];
  businessType: string | null | undefined;
  banned: ReadonlySet<number>;
  random?: () => number;
  now?: Date;
}

/** The list a mode plays, banned tracks left out; empty when nothing may play. */
export function tracksForMode(mode: PlaylistPlayMode, tracks: readonly Track[], ctx: ModeContext): Track[] {
  const playable = (list: readonly Track[]) => list.filter((t) => !ctx.banned.has(t.id));
  if (mode === 'shuffle') return shuffled(playable(tracks), ctx.random);
  if (mode === 'smart') return buildMoodArc(playable(ctx.catalog), ctx.businessType || DEFAULT_BUSINESS_TYPE, 4, ctx.now);
  return playable(tracks);
}
