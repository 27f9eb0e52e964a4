// Which stored playlist covers may be shown: an image the app encoded itself
// (a JPEG or PNG data URL) or a path of the app's own origin. Anything else that
// found its way into storage (another site's address, a script URL) is ignored.
const DATA_IMAGE = /^data:image\/(?:jpeg|png);base64,[A-Za-z0-9+/=]+$/;

export function safeStoredCover(value: unknown): string | null {
  if (typeof value !== 'string' || value === '') return null;
  if (DATA_IMAGE.test(value)) return value;
  if (value.startsWith('/') && !value.startsWith('//') && !value.includes('\\')) return value;
  return null;
}
