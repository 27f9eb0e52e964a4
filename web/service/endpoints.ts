// The plain HTTP endpoints of the vendor's service: addresses, headers and
// bodies. Each caller turns failures into its own messages; these functions only
// build and send the requests (and, for the account endpoints, read the answer).
import { getConfig, serviceSocketOrigin } from '@/shared/config';
import { getDeviceSeed } from '@/shared/device';
import { GUEST_TOKEN } from './session-token';
import { ENDPOINTS } from './procedures';

const JSON_TYPE = 'application/json';

export function apiUrl(path: string): string {
  return `${getConfig().apiBase}${path}`;
}

export function serviceUrl(path: string): string {
  return `${getConfig().serviceOrigin}${path}`;
}

function bearer(token: string | null | undefined): Record<string, string> {
  return token ? { Authorization: `Bearer ${token}` } : {};
}

/** The answer of an account endpoint: its status and its parsed JSON (or null). */
export interface AccountAnswer {
  ok: boolean;
  status: number;
  body: Record<string, unknown> | null;
}

async function readAnswer(response: Response): Promise<AccountAnswer> {
  let body: Record<string, unknown> | null = null;
  try {
    const parsed = (await response.json()) as unknown;
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) body = parsed as Record<string, unknown>;
  } catch {
    body = null;
  }
  return { ok: response.ok, status: response.status, body };
}

async function postAccount(path: string, payload: unknown, withSeed: boolean): Promise<AccountAnswer> {
  const headers: Record<string, string> = { 'Content-Type': JSON_TYPE };
  if (withSeed) headers['X-Device-Seed'] = await getDeviceSeed();
  const response = await fetch(apiUrl(path), {
    method: 'POST',
    headers,
    // Plain bodies leave out members whose value is undefined.
    body: JSON.stringify(payload),
  });
  return readAnswer(response);
}

/** POST /api/auth/check-email (rejects on a transport failure). */
export function postCheckEmail(email: string, turnstileToken: string): Promise<AccountAnswer> {
  return postAccount(ENDPOINTS.checkEmail, { email, turnstileToken }, true);
}

/** POST /api/auth/login; `fingerprintHints` is absent when not given. */
export function postLogin(
  email: string,
  password: string,
  turnstileToken: string,
  fingerprintHints?: Record<string, unknown>,
): Promise<AccountAnswer> {
  return postAccount(ENDPOINTS.login, { email, password, turnstileToken, fingerprintHints }, true);
}

/** POST /api/auth/forgot-password. */
export function postForgotPassword(email: string, turnstileToken: string): Promise<AccountAnswer> {
  return postAccount(ENDPOINTS.forgotPassword, { email, turnstileToken }, false);
}

/** POST /api/auth/mark-password-set with the access token and no body. */
export async function postMarkPasswordSet(accessToken: string): Promise<Response> {
  return fetch(apiUrl(ENDPOINTS.markPasswordSet), {
    method: 'POST',
    headers: { 'Content-Type': JSON_TYPE, ...bearer(accessToken) },
  });
}

/** GET /api/certificate/download (the PDF bytes on success). */
export function fetchCertificate(accessToken: string | null | undefined): Promise<Response> {
  return fetch(apiUrl(ENDPOINTS.certificate), { method: 'GET', headers: bearer(accessToken) });
}

/** The support widget's chat request (support-chat origin, guest token when signed out). */
export function postWidgetChat(
  message: string,
  sessionId: string,
  accessToken: string | null | undefined,
  signal?: AbortSignal,
): Promise<Response> {
  return fetch(`${getConfig().supportOrigin}${ENDPOINTS.widgetChat}`, {
    method: 'POST',
    headers: { 'Content-Type': JSON_TYPE, ...bearer(accessToken || GUEST_TOKEN) },
    body: JSON.stringify({ message, sessionId }),
    signal,
  });
}

/** The support page's chat request (service origin, stored token only when non-empty). */
export function postPageChat(
  message: string,
  sessionId: string,
  storedToken: string | null | undefined,
  signal?: AbortSignal,
): Promise<Response> {
  return fetch(serviceUrl(ENDPOINTS.pageChat), {
    method: 'POST',
    headers: { 'Content-Type': JSON_TYPE, ...bearer(storedToken) },
    body: JSON.stringify({ message, sessionId }),
    signal,
  });
}

/** The single-event tracking form (start-with-the-system setting changes). */
export function postTrackingEvent(eventType: string, payload: unknown): Promise<Response> {
  return fetch(serviceUrl(ENDPOINTS.trackingEvent), {
    method: 'POST',
    headers: { 'Content-Type': JSON_TYPE },
    body: JSON.stringify({ event_type: eventType, payload }),
  });
}

/**
 * Address of a track's provenance manifest. It is served by the vendor's
 * service: the embedded front end's own origin has no such route.
 */
export function c2paManifestUrl(trackId: number | string): string {
  return serviceUrl(`/api/tracks/${encodeURIComponent(String(trackId))}/c2pa.manifest`);
}

/** GET a track's provenance manifest. */
export function fetchC2paManifest(trackId: number | string, accessToken: string | null | undefined): Promise<Response> {
  return fetch(c2paManifestUrl(trackId), { method: 'GET', headers: bearer(accessToken) });
}

/** WebSocket address of a zone's live connection. */
export function zoneSocketUrl(zoneId: string, accessToken: string): string {
  return `${serviceSocketOrigin()}/api/zones/${encodeURIComponent(zoneId)}/ws?token=${encodeURIComponent(accessToken)}`;
}
