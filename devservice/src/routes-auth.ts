// Account endpoints of the vendor's service (/api/auth/*) and the subset of the
// identity service's API (/auth/v1/*) that the front end's Supabase client uses.
import type { IncomingMessage, ServerResponse } from 'node:http';
import { Accounts, EMAIL_RE, normaliseEmail, publicUser, type Principal } from './accounts.ts';
import { bearerToken, HttpError, readJsonObject, sendJson } from './http.ts';

function text(body: Record<string, unknown>, name: string, max = 320): string {
  const value = body[name];
  if (typeof value !== 'string' || value.length === 0) throw new HttpError(400, `Champ « ${name} » manquant`);
  if (value.length > max) throw new HttpError(400, `Champ « ${name} » trop long`);
  return value;
}

function requireChallenge(body: Record<string, unknown>): void {
  const token = body.turnstileToken;
  if (typeof token !== 'string' || token.trim() === '' || token.length > 4096) {
    throw new HttpError(400, 'Vérification anti-robot requise.');
  }
}

function deviceSeed(req: IncomingMessage): string | undefined {
  const seed = req.headers['x-device-seed'];
  return typeof seed === 'string' ? seed : undefined;
}

function email(body: Record<string, unknown>): string {
  const address = normaliseEmail(text(body, 'email'));
  if (!EMAIL_RE.test(address)) throw new HttpError(400, 'Adresse e-mail invalide');
  return address;
}

export async function handleAccountRoute(
  accounts: Accounts,
  path: string,
  req: IncomingMessage,
  res: ServerResponse,
): Promise<boolean> {
  if (req.method !== 'POST') return false;
  switch (path) {
    case '/api/auth/check-email': {
      const body = await readJsonObject(req, 16 * 1024);
      const address = email(body);
      requireChallenge(body);
      const user = accounts.byEmail(address);
      const status = !user || user.role === 'guest' ? 'not_found' : user.password_hash ? 'has_password' : 'no_password';
      sendJson(res, 200, { status });
      return true;
    }
    case '/api/auth/login': {
      const body = await readJsonObject(req, 16 * 1024);
      const address = email(body);
      const password = text(body, 'password', 1024);
      requireChallenge(body);
      if (body.fingerprintHints !== undefined && (typeof body.fingerprintHints !== 'object' || body.fingerprintHints === null)) {
        throw new HttpError(400, 'Champ « fingerprintHints » invalide');
      }
      if (accounts.tooManyFailures(address)) {
        throw new HttpError(429, 'Trop de tentatives. Réessayez dans quelques minutes.');
      }
      const user = accounts.byEmail(address);
      if (!user || user.role === 'guest') {
        accounts.recordFailure(address);
        throw new HttpError(401, 'Email ou mot de passe incorrect.');
      }
      if (!user.password_hash) {
        accounts.sendMail(
          user.email,
          'set-password',
          'Définissez votre mot de passe Tunevara',
          `Bonjour,\n\nPour accéder à votre espace, définissez votre mot de passe :\n${accounts.sessionLink(user, '/auth/set-password', 'invite')}\n`,
        );
        throw new HttpError(403, 'no_password');
      }
      if (!(await accounts.verify(user, password))) {
        accounts.recordFailure(address);
        throw new HttpError(401, 'Email ou mot de passe incorrect.');
      }
      accounts.clearFailures(address);
      accounts.rememberDeviceSeed(user.id, deviceSeed(req));
      const session = accounts.issueSession(user);
      sendJson(res, 200, { jwt: session.access_token, refreshToken: session.refresh_token, userId: user.id });
      return true;
    }
    case '/api/auth/forgot-password': {
      const body = await readJsonObject(req, 16 * 1024);
      const address = email(body);
      requireChallenge(body);
      const user = accounts.byEmail(address);
      if (user && user.role !== 'guest') {
        const setting = !user.password_hash;
        accounts.sendMail(
          user.email,
          setting ? 'set-password' : 'reset-password',
          setting ? 'Définissez votre mot de passe Tunevara' : 'Réinitialisez votre mot de passe Tunevara',
          `Bonjour,\n\nUtilisez ce lien pour ${setting ? 'définir' : 'réinitialiser'} votre mot de passe :\n${accounts.sessionLink(
            user,
            setting ? '/auth/set-password' : '/auth/reset-password',
            setting ? 'invite' : 'recovery',
          )}\n`,
        );
      }
      // The same answer whether or not an account exists.
      sendJson(res, 200, { ok: true });
      return true;
    }
    case '/api/auth/mark-password-set': {
      const principal = accounts.principal(bearerToken(req));
      if (!principal || principal.isGuest) throw new HttpError(401, 'Authentification requise');
      accounts.markPasswordSet(principal.user.id);
      sendJson(res, 200, { ok: true });
      return true;
    }
    default:
      return false;
  }
}

// ----- identity-service subset -------------------------------------------------

function identityError(res: ServerResponse, status: number, errorCode: string, message: string): void {
  sendJson(res, status, { code: status, error_code: errorCode, msg: message, message });
}

function signedIn(accounts: Accounts, req: IncomingMessage, res: ServerResponse): Principal | null {
  const principal = accounts.principal(bearerToken(req));
  if (!principal || principal.isGuest) {
    identityError(res, 401, 'bad_jwt', 'invalid JWT: unable to parse or verify signature, token is expired');
    return null;
  }
  return principal;
}

export const GOOGLE_UNAVAILABLE = "La connexion Google n'est pas disponible sur le service local. Utilisez votre email professionnel.";

export async function handleIdentityRoute(
  accounts: Accounts,
  url: URL,
  req: IncomingMessage,
  res: ServerResponse,
  isAllowedPage: (origin: string) => boolean = () => false,
): Promise<boolean> {
  const path = url.pathname;
  if (path === '/auth/v1/authorize' && req.method === 'GET') {
    // No outside provider is reachable from here: send the page back with an error.
    let target: URL | null = null;
    try {
      target = new URL(url.searchParams.get('redirect_to') ?? '');
    } catch {
      target = null;
    }
    if (!target || !isAllowedPage(target.origin)) {
      identityError(res, 400, 'validation_failed', 'redirect_to manquant ou non autorisé');
      return true;
    }
    target.hash = new URLSearchParams({ error: 'access_denied', error_code: 'provider_disabled', error_description: GOOGLE_UNAVAILABLE }).toString();
    res.writeHead(302, { Location: target.toString(), 'Cache-Control': 'no-store' });
    res.end();
    return true;
  }
  if (path === '/auth/v1/user' && req.method === 'GET') {
    const principal = signedIn(accounts, req, res);
    if (principal) sendJson(res, 200, publicUser(principal.user));
    return true;
  }
  if (path === '/auth/v1/user' && req.method === 'PUT') {
    const principal = signedIn(accounts, req, res);
    if (!principal) return true;
    const body = await readJsonObject(req, 16 * 1024);
    if (body.password !== undefined) {
      if (typeof body.password !== 'string' || body.password.length < 8) {
        identityError(res, 422, 'weak_password', 'Le mot de passe doit contenir au moins 8 caractères.');
        return true;
      }
      if (body.password.length > 1024) {
        identityError(res, 422, 'weak_password', 'Mot de passe trop long.');
        return true;
      }
      await accounts.setPassword(principal.user.id, body.password);
    }
    sendJson(res, 200, publicUser(accounts.byId(principal.user.id)!));
    return true;
  }
  if (path === '/auth/v1/token' && req.method === 'POST') {
    const grant = url.searchParams.get('grant_type');
    const body = await readJsonObject(req, 16 * 1024);
    if (grant === 'refresh_token') {
      const token = typeof body.refresh_token === 'string' ? body.refresh_token : '';
      const session = token ? accounts.refresh(token) : null;
      if (!session) {
        sendJson(res, 400, {
          code: 400,
          error: 'invalid_grant',
          error_code: 'refresh_token_not_found',
          error_description: 'Invalid Refresh Token: Refresh Token Not Found',
          msg: 'Invalid Refresh Token: Refresh Token Not Found',
        });
        return true;
      }
      sendJson(res, 200, session);
      return true;
    }
    if (grant === 'password') {
      const address = typeof body.email === 'string' ? normaliseEmail(body.email) : '';
      const password = typeof body.password === 'string' ? body.password : '';
      const user = address ? accounts.byEmail(address) : undefined;
      if (!user || user.role === 'guest' || accounts.tooManyFailures(address) || !(await accounts.verify(user, password))) {
        if (address) accounts.recordFailure(address);
        identityError(res, 400, 'invalid_credentials', 'Invalid login credentials');
        return true;
      }
      accounts.clearFailures(address);
      sendJson(res, 200, accounts.issueSession(user));
      return true;
    }
    identityError(res, 400, 'validation_failed', 'Unsupported grant_type');
    return true;
  }
  if (path === '/auth/v1/logout' && req.method === 'POST') {
    const principal = signedIn(accounts, req, res);
    if (!principal) return true;
    const scope = url.searchParams.get('scope');
    accounts.signOut(principal, scope === 'local' || scope === 'others' ? scope : 'global');
    res.writeHead(204);
    res.end();
    return true;
  }
  if (path === '/auth/v1/settings' && req.method === 'GET') {
    sendJson(res, 200, { external: { email: true, google: false }, disable_signup: true, mailer_autoconfirm: false });
    return true;
  }
  if (path.startsWith('/auth/v1/')) {
    identityError(res, 404, 'not_found', 'Route non prise en charge par le service local');
    return true;
  }
  return false;
}
