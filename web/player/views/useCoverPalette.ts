// Seven colours of a cover, extracted with node-vibrant (quality 5), cached by
// cover address (50 entries, oldest first out). A failed extraction keeps the
// previous palette.
import { useEffect, useState } from 'react';

export interface CoverPalette {
  vibrant: string;
  dark: string;
  darkVibrant: string;
  muted: string;
  lightVibrant: string;
  lightMuted: string;
  darkMuted: string;
}

export const DEFAULT_PALETTE: Readonly<CoverPalette> = Object.freeze({
  vibrant: '#5b21b6',
  dark: '#1e1b4b',
  darkVibrant: '#1e1b4b',
  muted: '#4b5563',
  lightVibrant: '#8b5cf6',
  lightMuted: '#6b7280',
  darkMuted: '#374151',
});

const CACHE_LIMIT = 50;
const cache = new Map<string, CoverPalette>();

function remember(key: string, p: CoverPalette) {
  cache.delete(key);
  cache.set(key, p);
  while (cache.size > CACHE_LIMIT) cache.delete(cache.keys().next().value as string);
}

type Swatch = { hex?: string } | null | undefined;

export async function extractPalette(src: string): Promise<CoverPalette> {
  const hit = cache.get(src);
  if (hit) return hit;
  const { Vibrant } = await import('node-vibrant/browser');
  const pal = (await Vibrant.from(src).quality(5).getPalette()) as Record<string, Swatch>;
  const pick = (s: Swatch, d: string) => (s && typeof s.hex === 'string' ? s.hex : d);
  const darkVibrant = pick(pal.DarkVibrant, DEFAULT_PALETTE.darkVibrant);
  const p: CoverPalette = {
    vibrant: pick(pal.Vibrant, DEFAULT_PALETTE.vibrant),
    dark: pick(pal.DarkVibrant, DEFAULT_PALETTE.dark),
    darkVibrant,
    muted: pick(pal.Muted, DEFAULT_PALETTE.muted),
    lightVibrant: pick(pal.LightVibrant, DEFAULT_PALETTE.lightVibrant),
    lightMuted: pick(pal.LightMuted, DEFAULT_PALETTE.lightMuted),
    darkMuted: pick(pal.DarkMuted, DEFAULT_PALETTE.darkMuted),
  };
  remember(src, p);
  return p;
}

export function useCoverPalette(cover: string | null | undefined): CoverPalette {
  const [palette, setPalette] = useState<CoverPalette>(() => (cover && cache.get(cover)) || DEFAULT_PALETTE);
  useEffect(() => {
    if (!cover) return;
    let alive = true;
    extractPalette(cover)
      .then((p) => alive && setPalette(p))
      .catch(() => {
        /* keep the previous palette */
      });
    return () => {
      alive = false;
    };
  }, [cover]);
  return palette;
}
