// How a deck element gets its audio. In an ordinary browser a deck plays the
// track's address directly. Inside the desktop host media elements cannot load
// from the app's custom scheme, so the track's bytes are fetched from the app's
// own origin and played from a blob URL (revoked as soon as the deck moves on).
// Either way the logical address (`/audio/x.mp3`) is kept beside the element,
// and every "does this deck already hold the track" test reads that.
//
// A deck gets its source only just before it starts: WebKit stalls an element
// that loaded and then sat paused while the other deck played. "Preloading" the
// next track therefore means fetching its bytes, never loading an element.
import { isDesktopScheme } from '@/shared/platform';

declare global {
  interface Window {
    __TUNEVARA_DESKTOP_HOST__?: boolean;
  }
}

let blobModeOverride: boolean | null = null;

/** True inside the desktop host (or when forced for a test). */
export function playsFromBlobs(): boolean {
  if (blobModeOverride !== null) return blobModeOverride;
  if (typeof window === 'undefined') return false;
  return window.__TUNEVARA_DESKTOP_HOST__ === true || isDesktopScheme();
}

/** Forces (true/false) or restores automatic (null) blob playback; for tests and benchmarks. */
export function setBlobMode(on: boolean | null): void {
  blobModeOverride = on;
}

/** The logical address the deck holds ("" when none). */
export function deckFile(el: HTMLMediaElement | null | undefined): string {
  if (!el) return '';
  return el.dataset.file ?? '';
}

/** Whether the deck holds the track: its logical address equals the file, or its source ends with it. */
export function deckHolds(el: HTMLMediaElement | null | undefined, file: string | null | undefined): boolean {
  if (!el || !file) return false;
  if (deckFile(el) === file) return true;
  const src = el.getAttribute('src') ?? '';
  return src !== '' && !src.startsWith('blob:') && (src === file || src.endsWith(file));
}

const BYTE_CACHE_LIMIT = 3;
const byteCache = new Map<string, Promise<Blob>>();
const liveUrls = new WeakMap<HTMLMediaElement, string>();

function fetchBytes(file: string): Promise<Blob> {
  const hit = byteCache.get(file);
  if (hit) {
    byteCache.delete(file);
    byteCache.set(file, hit); // most recently used last
    return hit;
  }
  const p = fetch(file).then((r) => {
    if (!r.ok) throw new Error(`HTTP ${r.status} pour ${file}`);
    return r.blob();
  });
  p.catch(() => byteCache.delete(file));
  byteCache.set(file, p);
  while (byteCache.size > BYTE_CACHE_LIMIT) byteCache.delete(byteCache.keys().next().value as string);
  return p;
}

/** Fetches a track's bytes ahead of its start (desktop host only; a no-op elsewhere). */
export function prefetchTrack(file: string | null | undefined): void {
  if (!file || !playsFromBlobs()) return;
  fetchBytes(file).catch(() => {});
}

function releaseBlob(el: HTMLMediaElement): void {
  const url = liveUrls.get(el);
  if (url) {
    liveUrls.delete(el);
    URL.revokeObjectURL(url);
  }
}

const pendingFiles = new WeakMap<HTMLMediaElement, string>();

/** Leaves the deck without a source (and without a file). */
function emptyDeck(el: HTMLMediaElement): void {
  el.dataset.file = '';
  releaseBlob(el);
  el.removeAttribute('src');
  try {
    el.load();
  } catch {
    /* an element without source may refuse to load: nothing to stop */
  }
}

/**
 * Gives the deck a new source (a fresh load even for the same file). Resolves
 * to false when a newer assignment to the same deck replaced this one first.
 * The deck names its new file only once it really holds it: after a failed
 * fetch it names none (and the error goes to the caller).
 */
export async function assignDeckSource(el: HTMLMediaElement, file: string): Promise<boolean> {
  pendingFiles.set(el, file);
  if (!file) {
    emptyDeck(el);
    return true;
  }
  if (!playsFromBlobs()) {
    el.dataset.file = file;
    el.src = file;
    return true;
  }
  let blob: Blob;
  try {
    blob = await fetchBytes(file);
  } catch (error) {
    if (pendingFiles.get(el) !== file) return false;
    // The deck holds nothing now: the old track must not come back on the next start.
    emptyDeck(el);
    throw error;
  }
  if (pendingFiles.get(el) !== file) return false;
  const url = URL.createObjectURL(blob);
  const previous = liveUrls.get(el);
  liveUrls.set(el, url);
  el.dataset.file = file;
  el.src = url;
  if (previous) URL.revokeObjectURL(previous);
  return true;
}

/** The source layer the engine uses: assignment and the holds test. */
export interface DeckSourceLayer {
  assign(el: HTMLMediaElement, file: string): Promise<boolean> | boolean;
  holds(el: HTMLMediaElement, file: string): boolean;
  file(el: HTMLMediaElement): string;
}

export const deckMedia: DeckSourceLayer = {
  assign: assignDeckSource,
  holds: deckHolds,
  file: deckFile,
};
