// How "Appeler" and "Itinéraire" leave the app. On a phone: a telephone link
// and a geo URI. On the desktop, which has no dialler and refuses those
// schemes, the number is shown and copied, and the route opens as a web map
// search in the browser.
import type { Prospect } from '@/service';

export const MAP_SEARCH_URL = 'https://www.openstreetmap.org/search';

export function phoneOf(p: Prospect): string | undefined {
  const phone = (p.phone || p.contactPhone || '').trim();
  return phone || undefined;
}

export function telHref(phone: string): string {
  return `tel:${phone.replace(/\s+/g, '')}`;
}

export function addressLine(p: Prospect): string {
  return [p.address, p.city, p.postalCode].filter((v) => typeof v === 'string' && v.trim() !== '').join(', ');
}

/** The web map service's search for a place (an address, else "lat,long"). */
export function mapSearchUrl(p: Prospect): string | undefined {
  const address = addressLine(p);
  const query = address || (p.latitude != null && p.longitude != null ? `${p.latitude},${p.longitude}` : '');
  return query ? `${MAP_SEARCH_URL}?query=${encodeURIComponent(query)}` : undefined;
}

/** On a phone: a geo URI with coordinates, else the map search of the address. */
export function routeHref(p: Prospect, name: string): string | undefined {
  if (p.latitude != null && p.longitude != null) return `geo:${p.latitude},${p.longitude}?q=${encodeURIComponent(name)}`;
  return mapSearchUrl(p);
}
