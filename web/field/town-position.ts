// Where the salesperson says they are when the device gives no position: the
// middle of the known places of the town they type (prospects first, else the
// businesses the company search knows there).
import type { Prospect } from '@/service';
import { searchCompanies } from './company-search';
import { positionOf, type Position } from './distance';

export function foldTown(text: string): string {
  return text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, ' ')
    .trim();
}

function centre(points: Position[]): Position | null {
  if (points.length === 0) return null;
  const sum = points.reduce((a, p) => ({ latitude: a.latitude + p.latitude, longitude: a.longitude + p.longitude }), { latitude: 0, longitude: 0 });
  return { latitude: sum.latitude / points.length, longitude: sum.longitude / points.length };
}

/** The centre of the prospects of that town that have a place, or null. */
export function townFromProspects(town: string, prospects: readonly Prospect[]): Position | null {
  const wanted = foldTown(town);
  if (!wanted) return null;
  const points = prospects.filter((p) => foldTown(p.city ?? '') === wanted).map(positionOf).filter((p): p is Position => p !== null);
  return centre(points);
}

export async function townPosition(town: string, prospects: readonly Prospect[]): Promise<Position | null> {
  const known = townFromProspects(town, prospects);
  if (known) return known;
  const wanted = foldTown(town);
  if (wanted.length < 3) return null;
  try {
    const found = await searchCompanies({ q: town });
    const points = found
      .filter((b) => foldTown(b.address).endsWith(wanted))
      .map(positionOf)
      .filter((p): p is Position => p !== null);
    return centre(points);
  } catch {
    return null;
  }
}
