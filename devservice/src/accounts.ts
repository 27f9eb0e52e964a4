// Accounts, sessions and the mail outbox of the stand-in service.
import { randomUUID } from 'node:crypto';
import { nowIso, type DB } from './db.ts';
import { hashPassword, randomToken, sha256, signJwt, verifyJwt, verifyPassword, type JwtClaims } from './security.ts';

export const GUEST_TOKEN = 'anon-bearer';
export const GUEST_ID = 'guest-mode';
export const GUEST_EMAIL = 'invite@tunevara.local';

export const ACCESS_TTL_S = 3600;
export const REFRESH_TTL_MS = 30 * 24 * 3600 * 1000;
const FAILURE_WINDOW_MS = 15 * 60 * 1000;
const FAILURE_LIMIT = 10;

export interface UserRow {
  id: string;
  email: string;
  password_hash: string | null;
  password_set: number;
  role: string | null;
  created_at: string;
}

export interface Principal {
  user: UserRow;
  isGuest: boolean;
  sessionId: string | null;
}

export interface SessionTokens {
  access_token: string;
  token_type: 'bearer';
  expires_in: number;
  expires_at: number;
  refresh_token: string;
  user: ReturnType<typeof publicUser>;
}

export const EMAIL_RE = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function normaliseEmail(email: string): string {
  return email.trim().toLowerCase();
}

export class Accounts {
  constructor(
    private readonly db: DB,
    private readonly secret: string,
    private readonly appOrigin: string,
  ) {
    this.db
      .prepare(`INSERT OR IGNORE INTO users (id, email, password_hash, password_set, role, created_at) VALUES (?, ?, NULL, 0, 'guest', ?)`)
      .run(GUEST_ID, GUEST_EMAIL, nowIso());
  }

  byEmail(email: string): UserRow | undefined {
    return this.db.prepare('SELECT * FROM users WHERE email = ?').get(normaliseEmail(email)) as UserRow | undefined;
  }

  byId(id: string): UserRow | undefined {
    return this.db.prepare('SELECT * FROM users WHERE id = ?').get(id) as UserRow | undefined;
  }

  /** Creates an account; without a password it waits for its first one. */
  async create(email: string, password?: string | null, role?: string | null): Promise<UserRow> {
    const address = normaliseEmail(email);
    if (!EMAIL_RE.test(address)) throw new Error('Adresse e-mail invalide');
    if (this.byEmail(address)) throw new Error('Un compte existe déjà pour cette adresse');
    if (password && password.length < 8) throw new Error('Le mot de passe doit contenir au moins 8 caractères.');
    const id = randomUUID();
    const hash = password ? await hashPassword(password) : null;
    this.db
      .prepare('INSERT INTO users (id, email, password_hash, password_set, role, created_at) VALUES (?, ?, ?, ?, ?, ?)')
      .run(id, address, hash, hash ? 1 : 0, role ?? null, nowIso());
    return this.byId(id)!;
  }

  async setPassword(userId: string, password: string): Promise<void> {
    const hash = await hashPassword(password);
    this.db.prepare('UPDATE users SET password_hash = ? WHERE id = ?').run(hash, userId);
  }

  markPasswordSet(userId: string): void {
    this.db.prepare('UPDATE users SET password_set = 1 WHERE id = ? AND password_hash IS NOT NULL').run(userId);
  }

  verify(user: UserRow, password: string): Promise<boolean> {
    return verifyPassword(password, user.password_hash);
  }

  // ----- brute-force brake ---------------------------------------------------

  tooManyFailures(email: string, now = Date.now()): boolean {
    this.db.prepare('DELETE FROM login_failures WHERE at < ?').run(now - FAILURE_WINDOW_MS);
    const row = this.db.prepare('SELECT COUNT(*) AS n FROM login_failures WHERE email = ?').get(normaliseEmail(email)) as { n: number };
    return row.n >= FAILURE_LIMIT;
  }

  recordFailure(email: string): void {
    this.db.prepare('INSERT INTO login_failures (email, at) VALUES (?, ?)').run(normaliseEmail(email), Date.now());
  }

  clearFailures(email: string): void {
    this.db.prepare('DELETE FROM login_failures WHERE email = ?').run(normaliseEmail(email));
  }

  rememberDeviceSeed(userId: string, seed: string | undefined): void {
    if (!seed || seed.length > 200) return;
    const now = nowIso();
    this.db
      .prepare(
        `INSERT INTO device_seeds (user_id, seed, first_seen, last_seen) VALUES (?, ?, ?, ?)
         ON CONFLICT (user_id, seed) DO UPDATE SET last_seen = excluded.last_seen`,
      )
      .run(userId, seed, now, now);
  }

  // ----- sessions --------------------------------------------------------------

  issueSession(user: UserRow, sessionId: string = randomUUID()): SessionTokens {
    const iat = Math.floor(Date.now() / 1000);
    const claims: JwtClaims = {
      sub: user.id,
      email: user.email,
      role: 'authenticated',
      aud: 'authenticated',
      iat,
      exp: iat + ACCESS_TTL_S,
      session_id: sessionId,
      app_metadata: { provider: 'email', ...(user.role ? { role: user.role } : {}) },
    };
    const access = signJwt(claims, this.secret);
    const refresh = randomToken(32);
    this.db
      .prepare('INSERT INTO refresh_tokens (token_hash, user_id, session_id, expires_at, revoked, created_at) VALUES (?, ?, ?, ?, 0, ?)')
      .run(sha256(refresh), user.id, sessionId, Date.now() + REFRESH_TTL_MS, nowIso());
    return {
      access_token: access,
      token_type: 'bearer',
      expires_in: ACCESS_TTL_S,
      expires_at: claims.exp,
      refresh_token: refresh,
      user: publicUser(user),
    };
  }

  /** Rotates a refresh token: the old one is spent, a new session pair is issued. */
  refresh(refreshToken: string): SessionTokens | null {
    const row = this.db.prepare('SELECT * FROM refresh_tokens WHERE token_hash = ?').get(sha256(refreshToken)) as
      | { user_id: string; session_id: string; expires_at: number; revoked: number }
      | undefined;
    if (!row || row.revoked || row.expires_at < Date.now() || this.sessionRevoked(row.session_id)) return null;
    this.db.prepare('UPDATE refresh_tokens SET revoked = 1 WHERE token_hash = ?').run(sha256(refreshToken));
    const user = this.byId(row.user_id);
    return user ? this.issueSession(user, row.session_id) : null;
  }

  sessionRevoked(sessionId: string): boolean {
    return this.db.prepare('SELECT 1 FROM revoked_sessions WHERE session_id = ?').get(sessionId) !== undefined;
  }

  /** Ends one session ("local") or every session of the user ("global"). */
  signOut(principal: Principal, scope: 'global' | 'local' | 'others'): void {
    const sessions =
      scope === 'local'
        ? principal.sessionId
          ? [principal.sessionId]
          : []
        : (this.db.prepare('SELECT DISTINCT session_id FROM refresh_tokens WHERE user_id = ?').all(principal.user.id) as { session_id: string }[])
            .map((r) => r.session_id)
            .filter((id) => scope === 'global' || id !== principal.sessionId);
    if (scope === 'global' && principal.sessionId && !sessions.includes(principal.sessionId)) sessions.push(principal.sessionId);
    const now = nowIso();
    const revoke = this.db.prepare('INSERT OR IGNORE INTO revoked_sessions (session_id, revoked_at) VALUES (?, ?)');
    const spend = this.db.prepare('UPDATE refresh_tokens SET revoked = 1 WHERE session_id = ?');
    this.db.transaction(() => {
      for (const id of sessions) {
        revoke.run(id, now);
        spend.run(id);
      }
    })();
  }

  /** Who a bearer token names: the guest, a signed-in user, or nobody. */
  principal(token: string | null): Principal | null {
    if (!token) return null;
    if (token === GUEST_TOKEN) return { user: this.byId(GUEST_ID)!, isGuest: true, sessionId: null };
    const claims = verifyJwt(token, this.secret);
    if (!claims) return null;
    if (typeof claims.session_id === 'string' && this.sessionRevoked(claims.session_id)) return null;
    const user = this.byId(claims.sub);
    return user ? { user, isGuest: false, sessionId: typeof claims.session_id === 'string' ? claims.session_id : null } : null;
  }

  // ----- mail ------------------------------------------------------------------

  /** A link that opens a page of the app already signed in (invitation, reset). */
  sessionLink(user: UserRow, path: string, type: string): string {
    const s = this.issueSession(user);
    const hash = new URLSearchParams({
      access_token: s.access_token,
      expires_at: String(s.expires_at),
      expires_in: String(s.expires_in),
      refresh_token: s.refresh_token,
      token_type: 'bearer',
      type,
    });
    return `${this.appOrigin}${path}#${hash.toString()}`;
  }

  sendMail(recipient: string, kind: string, subject: string, body: string): void {
    this.db
      .prepare('INSERT INTO outbox (recipient, kind, subject, body, created_at) VALUES (?, ?, ?, ?, ?)')
      .run(recipient, kind, subject, body, nowIso());
    // The log names the mail, never its link (which carries a session).
    console.log(`[devservice] mail "${kind}" queued for ${recipient}`);
  }

  outbox(): unknown[] {
    return this.db.prepare('SELECT * FROM outbox ORDER BY id').all();
  }
}

/** The user record as the identity service shows it. */
export function publicUser(user: UserRow) {
  return {
    id: user.id,
    aud: 'authenticated',
    role: 'authenticated',
    email: user.email,
    email_confirmed_at: user.created_at,
    app_metadata: { provider: 'email', providers: ['email'], ...(user.role && user.role !== 'guest' ? { role: user.role } : {}) },
    user_metadata: { password_set: user.password_set === 1 },
    identities: [],
    created_at: user.created_at,
    updated_at: user.created_at,
    is_anonymous: false,
  };
}
