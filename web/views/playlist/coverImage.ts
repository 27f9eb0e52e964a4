// A chosen photo becomes a small JPEG data URL before it is stored: local storage
// holds about 5 MB for every store together, so a cover stays a few tens of kB.
export const COVER_FILE_MAX_BYTES = 8 * 1024 * 1024;
export const COVER_MAX_SIDE = 512;
export const COVER_QUALITY = 0.82;
/** Longest data URL stored (about 45 kB of image). */
export const COVER_MAX_CHARS = 60_000;

export const COVER_ERRORS = {
  notImage: "Ce fichier n'est pas une image.",
  tooLarge: 'Image trop grande (8 MB max).',
  unreadable: 'Impossible de lire cette image.',
} as const;

/** The error of a chosen file before it is read, or null. */
export function coverFileError(file: { type: string; size: number }): string | null {
  if (!file.type.startsWith('image/')) return COVER_ERRORS.notImage;
  if (file.size > COVER_FILE_MAX_BYTES) return COVER_ERRORS.tooLarge;
  return null;
}

/** Sides scaled so the longer one is at most `max` (never enlarged, rounded, at least 1). */
export function scaledSize(width: number, height: number, max: number): { width: number; height: number } {
  const ratio = Math.min(1, max / Math.max(width, height));
  return { width: Math.max(1, Math.round(width * ratio)), height: Math.max(1, Math.round(height * ratio)) };
}

/** The encodings tried in turn until one fits the budget: the full size first, then smaller. */
export const COVER_STEPS: readonly { side: number; quality: number }[] = [
  { side: COVER_MAX_SIDE, quality: COVER_QUALITY },
  { side: 384, quality: 0.75 },
  { side: 256, quality: 0.7 },
  { side: 160, quality: 0.6 },
];

async function decode(file: Blob): Promise<ImageBitmap | HTMLImageElement> {
  if (typeof createImageBitmap === 'function') return createImageBitmap(file);
  const url = URL.createObjectURL(file);
  try {
    const img = new Image();
    img.src = url;
    await img.decode();
    return img;
  } finally {
    URL.revokeObjectURL(url);
  }
}

/** Decodes, scales and re-encodes the image as a JPEG data URL within the budget; rejects with a French message. */
export async function encodeCover(file: File): Promise<string> {
  const error = coverFileError(file);
  if (error) throw new Error(error);
  let image: ImageBitmap | HTMLImageElement;
  try {
    image = await decode(file);
  } catch {
    throw new Error(COVER_ERRORS.unreadable);
  }
  try {
    const w = 'naturalWidth' in image ? image.naturalWidth : image.width;
    const h = 'naturalHeight' in image ? image.naturalHeight : image.height;
    if (!(w > 0 && h > 0)) throw new Error(COVER_ERRORS.unreadable);
    for (const step of COVER_STEPS) {
      const size = scaledSize(w, h, step.side);
      const canvas = document.createElement('canvas');
      canvas.width = size.width;
      canvas.height = size.height;
      const ctx = canvas.getContext('2d');
      if (!ctx) throw new Error(COVER_ERRORS.unreadable);
      ctx.drawImage(image, 0, 0, size.width, size.height);
      const url = canvas.toDataURL('image/jpeg', step.quality);
      if (!url.startsWith('data:image/jpeg')) throw new Error(COVER_ERRORS.unreadable);
      if (url.length <= COVER_MAX_CHARS) return url;
    }
    throw new Error(COVER_ERRORS.tooLarge);
  } finally {
    if ('close' in image) image.close();
  }
}
