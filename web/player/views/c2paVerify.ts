// Provenance manifest check of a track: GET /api/tracks/{id}/c2pa.manifest on
// the service origin (the desktop host's own origin has no such route), bearer
// token when signed in. A 2xx answer is "verified";
// anything else "pending". Entries are reused for 5 minutes.
import { endpoints, getAccessToken } from '@/service';

export interface ManifestCheck {
  status: 'verified' | 'pending';
  manifest: unknown;
  fetchedAt: number;
}

export const MANIFEST_TTL_MS = 5 * 60_000;
const cache = new Map<number, ManifestCheck>();

export async function c2paVerify(trackId: number, now = Date.now()): Promise<ManifestCheck> {
  const hit = cache.get(trackId);
  if (hit && now - hit.fetchedAt < MANIFEST_TTL_MS) return hit;
  let res: Response;
  try {
    res = await endpoints.fetchC2paManifest(trackId, getAccessToken());
  } catch (e) {
    console.warn('[c2paVerify] fetch failed', e);
    return { status: 'pending', manifest: null, fetchedAt: now };
  }
  let entry: ManifestCheck;
  // A 2xx answer that is not a JSON manifest (an HTML fallback page) attests nothing.
  let manifest: unknown;
  let parsed = false;
  if (res.ok) {
    try {
      manifest = await res.json();
      parsed = manifest !== null && typeof manifest === 'object';
    } catch {
      parsed = false;
    }
  }
  if (parsed) {
    entry = { status: 'verified', manifest, fetchedAt: now };
  } else {
    entry = { status: 'pending', manifest: null, fetchedAt: now };
  }
  cache.set(trackId, entry);
  return entry;
}

export function clearManifestCache(): void {
  cache.clear();
}
