// Great-circle distances between the salesperson and a place, and how they read.

export interface Position {
  latitude: number;
  longitude: number;
}

const EARTH_RADIUS_M = 6_371_000;

/** Haversine distance in metres. */
export function distanceMetres(a: Position, b: Position): number {
  const rad = Math.PI / 180;
  const dLat = (b.latitude - a.latitude) * rad;
  const dLon = (b.longitude - a.longitude) * rad;
  const h = Math.sin(dLat / 2) ** 2 + Math.cos(a.latitude * rad) * Math.cos(b.latitude * rad) * Math.sin(dLon / 2) ** 2;
  return 2 * EARTH_RADIUS_M * Math.asin(Math.min(1, Math.sqrt(h)));
}

/**
 * Whole metres below 1000 m, else kilometres with one decimal. The unit is
 * chosen from the rounded figure, so 999.6 m reads "1.0km", never "1000m".
 */
export function formatDistance(metres: number): string {
  const whole = Math.round(metres);
  if (whole < 1000) return `${whole}m`;
  return `${(Math.round(metres / 100) / 10).toFixed(1)}km`;
}

export function positionOf(item: { latitude?: number | string | null; longitude?: number | string | null }): Position | null {
  const latitude = Number(item.latitude);
  const longitude = Number(item.longitude);
  if (item.latitude == null || item.longitude == null || !Number.isFinite(latitude) || !Number.isFinite(longitude)) return null;
  return { latitude, longitude };
}

/**
 * Items nearest first with their distance; items without a place keep their
 * order after the others. Without a position the list is unchanged.
 */
export function sortByDistance<T extends { latitude?: number | string | null; longitude?: number | string | null }>(
  items: readonly T[],
  from: Position | null,
): { item: T; metres: number | null }[] {
  const measured = items.map((item) => {
    const at = from ? positionOf(item) : null;
    return { item, metres: at && from ? distanceMetres(from, at) : null };
  });
  if (!from) return measured;
  const placed = measured.filter((m) => m.metres !== null).sort((a, b) => a.metres! - b.metres!);
  return [...placed, ...measured.filter((m) => m.metres === null)];
}
