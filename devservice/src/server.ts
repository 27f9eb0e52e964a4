// The stand-in for the vendor's service: one HTTP server on the loopback
// address for procedures, account endpoints, the identity-service subset,
// tracking, the support chat, certificates, provenance manifests and zone sockets.
import { createHTTPHandler } from '@trpc/server/adapters/standalone';
import { randomBytes } from 'node:crypto';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import type { Duplex } from 'node:stream';
import { WebSocketServer } from 'ws';
import { Accounts } from './accounts.ts';
import { TRACK_BY_ID } from './catalog.ts';
import { handleChat, type ChatFaults } from './chat.ts';
import { nowIso, openDatabase, type DB } from './db.ts';
import { applyCors, bearerToken, HttpError, originAllowed, readJsonObject, sendError, sendJson, type CorsPolicy } from './http.ts';
import { certificatePdf } from './pdf.ts';
import { appRouter, profileRow } from './router.ts';
import { SearchError, searchCompanies } from './companies.ts';
import { handleAccountRoute, handleIdentityRoute } from './routes-auth.ts';
import { MAX_SOCKET_MESSAGE, ZoneHub } from './zones.ts';

export interface ServiceOptions {
  port?: number;
  host?: string;
  dataDir: string;
  /** Exposes /__dev/* (request log, stored events, fault injection, user creation). */
  inspect?: boolean;
  /** Extra page origins allowed to call with credentials. */
  allowedOrigins?: string[];
  /** Origin of the app pages that mails link to. */
  appOrigin?: string;
  /** Pause between streamed chat pieces. */
  chatDelayMs?: number;
  /** Quiet: no request log on stdout. */
  quiet?: boolean;
}

export interface RunningService {
  url: string;
  port: number;
  db: DB;
  accounts: Accounts;
  close(): Promise<void>;
}

interface LoggedRequest {
  at: string;
  method: string;
  path: string;
  query: string;
  auth: 'none' | 'guest' | 'user' | 'invalid';
  origin: string | null;
  contentType: string | null;
}

const MAX_TRACKING_EVENTS = 500;

/** The signing secret of access tokens: JWT_SECRET, else one kept in the data folder. */
function signingSecret(dataDir: string): string {
  const fromEnv = process.env.JWT_SECRET;
  if (fromEnv && fromEnv.length >= 32) return fromEnv;
  const file = join(dataDir, 'jwt-secret');
  if (existsSync(file)) {
    const stored = readFileSync(file, 'utf8').trim();
    if (stored.length >= 32) return stored;
  }
  const secret = randomBytes(48).toString('base64url');
  writeFileSync(file, secret, { mode: 0o600 });
  return secret;
}

function validTrackingEvent(event: unknown, index: number): Record<string, unknown> {
  if (!event || typeof event !== 'object' || Array.isArray(event)) throw new HttpError(400, `Événement ${index} : objet attendu`);
  const e = event as Record<string, unknown>;
  if (typeof e.eventType !== 'string' || e.eventType === '' || e.eventType.length > 64) {
    throw new HttpError(400, `Événement ${index} : « eventType » manquant ou invalide`);
  }
  if (typeof e.eventId !== 'string' || e.eventId === '' || e.eventId.length > 64) {
    throw new HttpError(400, `Événement ${index} : « eventId » manquant ou invalide`);
  }
  if (e.occurredAt !== undefined && (typeof e.occurredAt !== 'string' || Number.isNaN(Date.parse(e.occurredAt)))) {
    throw new HttpError(400, `Événement ${index} : « occurredAt » invalide`);
  }
  return e;
}

function manifestFor(trackId: number) {
  const track = TRACK_BY_ID.get(trackId)!;
  return {
    claim_generator: 'Tunevara AI/1.0',
    title: track.title,
    format: 'audio/mpeg',
    instance_id: `xmp:iid:tunevara-track-${trackId}`,
    assertions: [
      {
        label: 'c2pa.actions',
        data: {
          actions: [
            {
              action: 'c2pa.created',
              softwareAgent: 'Tunevara AI',
              digitalSourceType: 'http://cv.iptc.org/newscodes/digitalsourcetype/trainedAlgorithmicMedia',
            },
          ],
        },
      },
      {
        label: 'stds.schema-org.CreativeWork',
        data: {
          '@context': 'https://schema.org',
          '@type': 'MusicRecording',
          name: track.title,
          genre: track.genre,
          duration: `PT${track.duration}S`,
          author: [{ '@type': 'Organization', name: 'Tunevara AI' }],
        },
      },
    ],
    signature_info: { issuer: 'Tunevara (service local)', alg: 'Es256', time: '2026-01-01T00:00:00Z' },
  };
}

export async function startService(options: ServiceOptions): Promise<RunningService> {
  const host = options.host ?? '127.0.0.1';
  const db = openDatabase(options.dataDir);
  const secret = signingSecret(options.dataDir);
  const appOrigin = options.appOrigin ?? 'http://127.0.0.1:4173';
  const accounts = new Accounts(db, secret, appOrigin);
  const hub = new ZoneHub(db);
  const cors: CorsPolicy = { extraOrigins: options.allowedOrigins ?? [] };
  const requestLog: LoggedRequest[] = [];
  const faults: { path: string; status: number; times: number }[] = [];
  // Requests whose path contains one of these are held unanswered (a hung service).
  const hangs = new Set<string>();
  const held = new Set<ServerResponse>();
  const chatFaults: ChatFaults = { stall: 0 };

  const trpcHandler = createHTTPHandler({
    router: appRouter,
    basePath: '/api/trpc/',
    createContext: ({ req }) => ({ db, accounts, hub, principal: accounts.principal(bearerToken(req)) }),
    onError: ({ error, path }) => {
      if (error.code === 'INTERNAL_SERVER_ERROR') console.error(`[devservice] procedure ${path ?? '?'} failed:`, error.cause ?? error);
    },
  });

  function logRequest(req: IncomingMessage, url: URL): void {
    if (!options.inspect) return;
    const token = bearerToken(req);
    const principal = token ? accounts.principal(token) : null;
    requestLog.push({
      at: nowIso(),
      method: req.method ?? '',
      path: url.pathname,
      query: url.pathname.startsWith('/api/trpc/') ? url.search : '',
      auth: !token ? 'none' : !principal ? 'invalid' : principal.isGuest ? 'guest' : 'user',
      origin: req.headers.origin ?? null,
      contentType: req.headers['content-type'] ?? null,
    });
    if (requestLog.length > 1000) requestLog.splice(0, requestLog.length - 1000);
  }

  async function handleInspect(url: URL, req: IncomingMessage, res: ServerResponse): Promise<void> {
    const path = url.pathname;
    if (path === '/__dev/requests' && req.method === 'GET') return sendJson(res, 200, { requests: requestLog });
    if (path === '/__dev/requests' && req.method === 'DELETE') {
      requestLog.length = 0;
      return sendJson(res, 200, { ok: true });
    }
    if (path === '/__dev/tracking-events' && req.method === 'GET') {
      const rows = db.prepare('SELECT id, event_id, event_type, salon_id, channel, payload, received_at FROM tracking_events ORDER BY id').all() as {
        payload: string;
      }[];
      return sendJson(res, 200, { events: rows.map((r) => ({ ...r, payload: JSON.parse(r.payload) as unknown })) });
    }
    if (path === '/__dev/playback-events' && req.method === 'GET') {
      return sendJson(res, 200, { events: db.prepare('SELECT * FROM playback_events ORDER BY id').all() });
    }
    if (path === '/__dev/outbox' && req.method === 'GET') return sendJson(res, 200, { mails: accounts.outbox() });
    if (path === '/__dev/users' && req.method === 'POST') {
      const body = await readJsonObject(req);
      try {
        const user = await accounts.create(
          String(body.email ?? ''),
          typeof body.password === 'string' ? body.password : null,
          typeof body.role === 'string' ? body.role : null,
        );
        return sendJson(res, 201, { id: user.id, email: user.email });
      } catch (error) {
        throw new HttpError(400, error instanceof Error ? error.message : 'Création impossible');
      }
    }
    if (path === '/__dev/fail-next' && req.method === 'POST') {
      const body = await readJsonObject(req);
      const status = Number(body.status);
      if (typeof body.path !== 'string' || !Number.isInteger(status) || status < 400 || status > 599) {
        throw new HttpError(400, 'path et status (400–599) attendus');
      }
      faults.push({ path: body.path, status, times: Math.max(1, Number(body.times) || 1) });
      return sendJson(res, 200, { ok: true });
    }
    if (path === '/__dev/hang' && req.method === 'POST') {
      const body = await readJsonObject(req);
      if (typeof body.match !== 'string' || body.match === '') throw new HttpError(400, 'match (texte non vide) attendu');
      hangs.add(body.match);
      return sendJson(res, 200, { ok: true });
    }
    if (path === '/__dev/hang' && req.method === 'DELETE') {
      hangs.clear();
      const released = held.size;
      for (const waiting of [...held]) sendJson(waiting, 503, { error: 'Panne simulée du service' });
      held.clear();
      return sendJson(res, 200, { ok: true, released });
    }
    if (path === '/__dev/chat-stall' && req.method === 'POST') {
      const body = await readJsonObject(req);
      chatFaults.stall = Math.max(1, Number(body.times) || 1);
      return sendJson(res, 200, { ok: true });
    }
    throw new HttpError(404, 'Introuvable');
  }

  async function route(req: IncomingMessage, res: ServerResponse): Promise<void> {
    const url = new URL(req.url ?? '/', 'http://localhost');
    const path = url.pathname;
    if (applyCors(req, res, cors)) return;
    logRequest(req, url);

    const fault = faults.find((f) => f.path === path);
    if (fault && !path.startsWith('/__dev/')) {
      fault.times -= 1;
      if (fault.times <= 0) faults.splice(faults.indexOf(fault), 1);
      req.resume();
      return sendJson(res, fault.status, { error: 'Panne simulée du service' });
    }

    if (!path.startsWith('/__dev/') && [...hangs].some((m) => path.includes(m))) {
      req.resume();
      held.add(res);
      res.on('close', () => held.delete(res));
      return;
    }

    if (path.startsWith('/api/trpc/')) {
      trpcHandler(req, res);
      return;
    }
    if (path.startsWith('/__dev/')) {
      if (!options.inspect) throw new HttpError(404, 'Introuvable');
      return handleInspect(url, req, res);
    }
    if (path === '/search' && req.method === 'GET') {
      // The company-search stand-in: public, no session, like the service it replaces.
      try {
        return sendJson(res, 200, searchCompanies(url.searchParams));
      } catch (error) {
        if (error instanceof SearchError) throw new HttpError(400, error.message);
        throw error;
      }
    }
    if (path === '/health' || path === '/') return sendJson(res, 200, { ok: true, service: 'tunevara-devservice' });
    if (path.startsWith('/api/auth/')) {
      if (await handleAccountRoute(accounts, path, req, res)) return;
      throw new HttpError(404, 'Introuvable');
    }
    if (path.startsWith('/auth/v1/')) {
      if (await handleIdentityRoute(accounts, url, req, res, (origin) => originAllowed(origin, cors))) return;
      throw new HttpError(404, 'Introuvable');
    }
    if (path === '/api/tracking/events' && req.method === 'POST') {
      const body = await readJsonObject(req);
      const now = nowIso();
      if (Array.isArray(body.events)) {
        if (body.events.length > MAX_TRACKING_EVENTS) throw new HttpError(413, `Au plus ${MAX_TRACKING_EVENTS} événements par lot`);
        const events = body.events.map(validTrackingEvent);
        const insert = db.prepare(
          `INSERT OR IGNORE INTO tracking_events (event_id, event_type, salon_id, device_fingerprint, occurred_at, payload, received_at, channel)
           VALUES (?, ?, ?, ?, ?, ?, ?, 'batch')`,
        );
        let accepted = 0;
        db.transaction(() => {
          for (const e of events) {
            const salon = typeof e.salonId === 'string' || typeof e.salonId === 'number' ? String(e.salonId) : null;
            const fp = typeof e.deviceFingerprint === 'string' ? e.deviceFingerprint : null;
            accepted += insert.run(e.eventId, e.eventType, salon, fp, (e.occurredAt as string) ?? null, JSON.stringify(e), now).changes;
          }
        })();
        return sendJson(res, 200, { ok: true, accepted, duplicates: events.length - accepted });
      }
      if (typeof body.event_type === 'string' && body.event_type !== '' && body.event_type.length <= 64) {
        db.prepare(
          `INSERT INTO tracking_events (event_id, event_type, salon_id, device_fingerprint, occurred_at, payload, received_at, channel)
           VALUES (NULL, ?, NULL, NULL, ?, ?, ?, 'single')`,
        ).run(body.event_type, now, JSON.stringify(body.payload ?? null), now);
        return sendJson(res, 200, { ok: true, accepted: 1 });
      }
      throw new HttpError(400, 'Un lot { events: [...] } ou un événement { event_type, payload } est attendu');
    }
    if (path === '/api/sav/chat' && req.method === 'POST') {
      return handleChat(db, accounts, req, res, options.chatDelayMs ?? 40, chatFaults);
    }
    if (path === '/api/certificate/download' && req.method === 'GET') {
      const principal = accounts.principal(bearerToken(req));
      if (!principal) throw new HttpError(401, 'Authentification requise');
      const profile = profileRow(db, principal.user.id);
      if (!profile.certificate_number || profile.identity_completed !== 1) throw new HttpError(404, 'Certificat introuvable');
      const pdf = certificatePdf({
        number: profile.certificate_number,
        issuedAt: new Date(profile.certificate_issued_at ?? Date.now()),
        legalName: profile.legal_name ?? '',
        siret: profile.siret ?? '',
        representativeName: profile.representative_name ?? '',
        address: profile.address ?? '',
        sonorizedZones: profile.sonorized_zones ?? '',
      });
      res.writeHead(200, {
        'Content-Type': 'application/pdf',
        'Content-Length': pdf.length,
        'Content-Disposition': `attachment; filename="certificat-tunevara-${profile.certificate_number}.pdf"`,
        'Cache-Control': 'no-store',
      });
      res.end(pdf);
      return;
    }
    const manifest = /^\/api\/tracks\/([^/]+)\/c2pa\.manifest$/.exec(path);
    if (manifest && req.method === 'GET') {
      const trackId = Number(manifest[1]);
      const token = bearerToken(req);
      if (token && !accounts.principal(token)) throw new HttpError(401, 'Session expirée ou invalide');
      if (!Number.isInteger(trackId) || !TRACK_BY_ID.has(trackId)) throw new HttpError(404, 'Piste introuvable');
      return sendJson(res, 200, manifestFor(trackId));
    }
    throw new HttpError(404, 'Introuvable');
  }

  const server: Server = createServer((req, res) => {
    const started = Date.now();
    res.on('finish', () => {
      if (!options.quiet) {
        // Path only: query strings may carry tokens.
        const path = (req.url ?? '').split('?')[0];
        console.log(`[devservice] ${req.method} ${path} ${res.statusCode} ${Date.now() - started}ms`);
      }
    });
    route(req, res).catch((error: unknown) => {
      if (!(error instanceof HttpError)) console.error('[devservice] request failed:', error);
      sendError(res, error);
    });
  });

  const wss = new WebSocketServer({ noServer: true, maxPayload: MAX_SOCKET_MESSAGE });
  server.on('upgrade', (req: IncomingMessage, socket: Duplex, head: Buffer) => {
    const refuse = (status: number, text: string) => {
      socket.write(`HTTP/1.1 ${status} ${text}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
      socket.destroy();
    };
    socket.on('error', () => undefined);
    const url = new URL(req.url ?? '/', 'http://localhost');
    const match = /^\/api\/zones\/([^/]+)\/ws$/.exec(url.pathname);
    if (!match) return refuse(404, 'Not Found');
    const origin = req.headers.origin;
    if (typeof origin === 'string' && !originAllowed(origin, cors)) return refuse(403, 'Forbidden');
    const principal = accounts.principal(url.searchParams.get('token'));
    if (!principal) return refuse(401, 'Unauthorized');
    const zoneId = decodeURIComponent(match[1]);
    const zone = db.prepare('SELECT 1 FROM zones WHERE id = ? AND user_id = ?').get(zoneId, principal.user.id);
    if (!zone) return refuse(404, 'Not Found');
    if (!options.quiet) console.log(`[devservice] zone socket opened for ${zoneId}`);
    wss.handleUpgrade(req, socket, head, (ws) => hub.attach(zoneId, ws));
  });

  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port ?? 8787, host, () => resolve());
  });
  const port = (server.address() as AddressInfo).port;

  return {
    url: `http://${host}:${port}`,
    port,
    db,
    accounts,
    async close() {
      hub.close();
      wss.close();
      for (const waiting of held) waiting.destroy();
      server.closeAllConnections?.();
      await new Promise<void>((resolve) => server.close(() => resolve()));
      db.close();
    },
  };
}
