// The broadcasting certificate: its file name, its public verification page,
// its date as the French read it, and its download (saved through the desktop
// host, which has no download handling of its own; a download link elsewhere).
import { isDesktopHost, saveFile } from '@/desktop';
import { endpoints, getAccessToken } from '@/service';
import { withTimeout } from '@/service/with-timeout';
import { getConfig } from '@/shared/config';

export const CERTIFICATE_NOT_FOUND = 'Certificat introuvable. Régénérez-le depuis votre profil.';
export const CERTIFICATE_FAILED = 'Erreur lors du téléchargement. Réessayez.';
export const CERTIFICATE_TIMEOUT_MS = 20_000;

export class CertificateNotFoundError extends Error {
  constructor() {
    super(CERTIFICATE_NOT_FOUND);
    this.name = 'CertificateNotFoundError';
  }
}

/** The number as it may appear in a file name: letters, digits, "-" and "_" only. */
function fileSafe(number: string | null | undefined): string {
  const cleaned = (number ?? '').replace(/[^A-Za-z0-9_-]+/g, '-').replace(/^-+|-+$/g, '').slice(0, 64);
  return cleaned || 'tunevara';
}

export function certificateFileName(number: string | null | undefined): string {
  return `certificat-tunevara-${fileSafe(number)}.pdf`;
}

/** The vendor's public page that confirms a certificate number. */
export function verificationUrl(number: string): string {
  return `${getConfig().serviceOrigin}/verify/${encodeURIComponent(number)}`;
}

/** The address as shown: without its scheme. */
export function withoutScheme(url: string): string {
  return url.replace(/^[a-z][a-z0-9+.-]*:\/\//i, '');
}

/** Two-digit day and month, four-digit year; the raw value when it is not a date. */
export function formatIssuedAt(value: Date | string | null | undefined): string {
  if (value === null || value === undefined || value === '') return '';
  const date = value instanceof Date ? value : new Date(value);
  if (Number.isNaN(date.getTime())) return String(value);
  return new Intl.DateTimeFormat('fr-FR', { day: '2-digit', month: '2-digit', year: 'numeric' }).format(date);
}

function saveWithLink(bytes: Uint8Array, name: string): void {
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: 'application/pdf' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
}

/**
 * Fetches the PDF and saves it. Resolves with the saved file's path in the
 * desktop host (null elsewhere); rejects with CertificateNotFoundError for a
 * refused answer, or any other error for a failed transfer or save.
 */
export async function downloadCertificate(number: string | null | undefined): Promise<string | null> {
  const response = await withTimeout(endpoints.fetchCertificate(getAccessToken()), CERTIFICATE_TIMEOUT_MS);
  if (!response.ok) throw new CertificateNotFoundError();
  const bytes = new Uint8Array(await withTimeout(response.arrayBuffer(), CERTIFICATE_TIMEOUT_MS));
  const name = certificateFileName(number);
  if (isDesktopHost()) return saveFile(name, bytes);
  saveWithLink(bytes, name);
  return null;
}
