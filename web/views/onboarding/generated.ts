// The playlists shown at the end of onboarding: their covers, badges, the one
// that starts by itself, and the catalogue's own selection used when the
// service has none to offer.
import { catalogPlaylists, catalogTracks, type Track } from '@/catalog';
import type { GeneratedPlaylist } from '@/service';
import { BUSINESS_PLAYLISTS } from '@/library';

/** The card's cover: a gradient whose hue comes from the playlist's id. */
export function generatedCover(id: string | null | undefined): string {
  if (!id) return 'linear-gradient(135deg, hsl(220, 55%, 45%), hsl(280, 65%, 35%))';
  let h = 0;
  for (let i = 0; i < id.length; i++) h = (Math.imul(h, 31) + id.charCodeAt(i)) | 0;
  const hue = Math.abs(h) % 360;
  return `linear-gradient(135deg, hsl(${hue}, 55%, 45%), hsl(${(hue + 60) % 360}, 65%, 35%))`;
}

const DAYPART_LABELS: Record<string, string> = {
  morning: 'Matin',
  lunch: 'Midi',
  afternoon: 'Après-midi',
  evening: 'Soir',
  late_night: 'Nuit',
};

const KIND_LABELS: Record<string, string> = {
  signature: 'Signature',
  discoveries: 'Découvertes',
  wildcard: 'Surprise',
  heures_creuses: 'Heures Creuses',
  catalogue: 'Catalogue',
};

export function generatedBadge(axes: GeneratedPlaylist['axes'] | null | undefined): string {
  const daypart = axes?.daypart;
  if (daypart && Object.prototype.hasOwnProperty.call(DAYPART_LABELS, daypart)) return DAYPART_LABELS[daypart];
  const kind = axes?.kind ?? '';
  return Object.prototype.hasOwnProperty.call(KIND_LABELS, kind) ? KIND_LABELS[kind] : kind;
}

export function trackCountLabel(count: number): string {
  return `${count} titre${count === 1 ? '' : 's'}`;
}

/** The first signature without a daypart, else the first playlist. */
export function signaturePlaylist(playlists: readonly GeneratedPlaylist[]): GeneratedPlaylist | null {
  return playlists.find((p) => p.axes?.kind === 'signature' && !p.axes?.daypart) ?? playlists[0] ?? null;
}

/** Catalogue tracks of a playlist, in its order; unknown ids are left out. */
export function generatedTracks(playlist: GeneratedPlaylist | null, tracks: readonly Track[] = catalogTracks): Track[] {
  if (!playlist || !Array.isArray(playlist.trackIds)) return [];
  const byId = new Map(tracks.map((t) => [t.id, t]));
  return playlist.trackIds.map((id) => byId.get(id)).filter((t): t is Track => t !== undefined);
}

/** The catalogue's playlists for a business type, in the shape of generated ones (first = signature). */
export function fallbackPlaylists(businessType: string | null): GeneratedPlaylist[] {
  const type = businessType && Object.prototype.hasOwnProperty.call(BUSINESS_PLAYLISTS, businessType) ? businessType : 'restaurant';
  const wanted = [...BUSINESS_PLAYLISTS[type]];
  for (const p of catalogPlaylists) if (wanted.length < 4 && p.businessTypes.includes(type as never) && !wanted.includes(p.id)) wanted.push(p.id);
  return wanted
    .map((id) => catalogPlaylists.find((p) => p.id === id))
    .filter((p): p is (typeof catalogPlaylists)[number] => p !== undefined)
    .map((p, i) => ({
      id: p.id,
      name: p.name,
      trackCount: p.trackIds.length,
      trackIds: [...p.trackIds],
      axes: { kind: i === 0 ? 'signature' : 'catalogue', daypart: null },
    }));
}
