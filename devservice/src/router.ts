// The procedures of the vendor's service, as the front end calls them.
import { initTRPC, TRPCError } from '@trpc/server';
import { randomUUID } from 'node:crypto';
import superjson from 'superjson';
import { z } from 'zod';
import { currentDaypart } from '../../web/player/smart/smartNext.ts';
import type { Accounts, Principal } from './accounts.ts';
import { PLAYLISTS, PLAYLIST_BY_ID, TRACKS, TRACK_IDS } from './catalog.ts';
import { nowIso, type DB } from './db.ts';
import { LIFECYCLE_STAGES, STATUS_BY_CODE, STATUS_CODES, previewStatus } from './statuses.ts';
import { moodArcFor, playlistsFor, smartNext, stablePick } from './smart.ts';
import type { ZoneHub, ZoneRow } from './zones.ts';

z.config(z.locales.fr());

export interface Context {
  db: DB;
  accounts: Accounts;
  hub: ZoneHub;
  principal: Principal | null;
}

interface IssueLike {
  path?: readonly PropertyKey[];
  message?: string;
}

/** A readable French message for an input that failed validation. */
export function describeIssues(issues: readonly IssueLike[]): string {
  const parts = issues.slice(0, 5).map((issue) => {
    const path = (issue.path ?? []).map(String).join('.');
    return path ? `${path} : ${issue.message ?? 'valeur invalide'}` : (issue.message ?? 'valeur invalide');
  });
  return `Données invalides — ${parts.join(' ; ')}`;
}

const t = initTRPC.context<Context>().create({
  transformer: superjson,
  isDev: false,
  errorFormatter({ shape, error }) {
    const cause = error.cause as { issues?: IssueLike[] } | undefined;
    if (error.code === 'BAD_REQUEST' && cause && Array.isArray(cause.issues)) {
      return { ...shape, message: describeIssues(cause.issues) };
    }
    if (error.code === 'INTERNAL_SERVER_ERROR') return { ...shape, message: 'Erreur interne du service' };
    return shape;
  },
});

const authed = t.procedure.use(({ ctx, next }) => {
  if (!ctx.principal) throw new TRPCError({ code: 'UNAUTHORIZED', message: 'Authentification requise' });
  return next({ ctx: { ...ctx, principal: ctx.principal } });
});

/** Roles that may read and write the sales CRM (names, phones, e-mails, notes). */
export const FIELD_ROLES: ReadonlySet<string> = new Set(['field', 'admin']);

const fieldStaff = authed.use(({ ctx, next }) => {
  const role = ctx.principal.user.role;
  if (ctx.principal.isGuest || !role || !FIELD_ROLES.has(role)) {
    throw new TRPCError({ code: 'FORBIDDEN', message: 'Accès réservé aux équipes terrain' });
  }
  return next();
});

const id = z.string().trim().min(1).max(100);
const shortText = (max: number) => z.string().trim().max(max);

// ----- helpers -------------------------------------------------------------------

function userId(ctx: { principal: Principal }): string {
  return ctx.principal.user.id;
}

function businessTypeOf(db: DB, uid: string): string {
  const row = db.prepare('SELECT business_type FROM user_preferences WHERE user_id = ?').get(uid) as
    | { business_type: string | null }
    | undefined;
  return row?.business_type || 'restaurant';
}

function establishment(db: DB, uid: string): { salonId: string; businessProfileId: string } {
  let row = db.prepare('SELECT salon_id, business_profile_id FROM establishments WHERE user_id = ?').get(uid) as
    | { salon_id: string; business_profile_id: string }
    | undefined;
  if (!row) {
    row = { salon_id: randomUUID(), business_profile_id: randomUUID() };
    db.prepare('INSERT INTO establishments (user_id, salon_id, business_profile_id) VALUES (?, ?, ?)').run(
      uid,
      row.salon_id,
      row.business_profile_id,
    );
  }
  return { salonId: row.salon_id, businessProfileId: row.business_profile_id };
}

interface ProfileRow {
  legal_name: string | null;
  business_name: string | null;
  siret: string | null;
  representative_name: string | null;
  address: string | null;
  sonorized_zones: string | null;
  identity_completed: number;
  certificate_number: string | null;
  certificate_issued_at: string | null;
}

export function profileRow(db: DB, uid: string): ProfileRow {
  db.prepare('INSERT OR IGNORE INTO business_profiles (user_id) VALUES (?)').run(uid);
  return db.prepare('SELECT * FROM business_profiles WHERE user_id = ?').get(uid) as ProfileRow;
}

function certificateNumber(): string {
  const alphabet = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
  let code = '';
  for (const byte of randomUUID().replace(/-/g, '').slice(0, 8)) code += alphabet[parseInt(byte, 16) % alphabet.length];
  return `TNV-${new Date().getFullYear()}-${code}`;
}

export function zoneRecord(row: ZoneRow) {
  return {
    id: row.id,
    name: row.name,
    deviceType: row.device_type,
    deviceId: row.device_id,
    volume: row.volume,
    isPlaying: row.is_playing === 1,
    currentTrackId: row.current_track_id,
    createdAt: row.created_at,
  };
}

function ownZone(db: DB, uid: string, zoneId: string): ZoneRow {
  const row = db.prepare('SELECT * FROM zones WHERE id = ? AND user_id = ?').get(zoneId, uid) as ZoneRow | undefined;
  if (!row) throw new TRPCError({ code: 'NOT_FOUND', message: 'Zone introuvable' });
  return row;
}

interface ProspectRow {
  id: string;
  name: string | null;
  commercial_name: string | null;
  legal_name: string | null;
  trade_name: string | null;
  address: string | null;
  city: string | null;
  postal_code: string | null;
  latitude: number | null;
  longitude: number | null;
  phone: string | null;
  contact_phone: string | null;
  email: string | null;
  siret: string | null;
  lifecycle_stage: string;
  last_status: string | null;
  next_action_at: string | null;
  notes: string | null;
  created_at: string;
  updated_at: string;
}

function prospectRecord(row: ProspectRow) {
  return {
    id: row.id,
    name: row.name,
    commercialName: row.commercial_name,
    legalName: row.legal_name,
    tradeName: row.trade_name,
    address: row.address,
    city: row.city,
    postalCode: row.postal_code,
    latitude: row.latitude,
    longitude: row.longitude,
    phone: row.phone,
    contactPhone: row.contact_phone,
    email: row.email,
    siret: row.siret,
    lifecycleStage: row.lifecycle_stage,
    lastStatus: row.last_status,
    nextActionAt: row.next_action_at ? new Date(row.next_action_at) : null,
    notes: row.notes,
    createdAt: new Date(row.created_at),
  };
}

function prospectOrThrow(db: DB, salonId: string): ProspectRow {
  const row = db.prepare('SELECT * FROM prospects WHERE id = ?').get(salonId) as ProspectRow | undefined;
  if (!row) throw new TRPCError({ code: 'NOT_FOUND', message: 'Prospect introuvable' });
  return row;
}

function addActivity(db: DB, salonId: string, channel: string, subject: string | null, body: string | null, by: string) {
  const activityId = randomUUID();
  db.prepare('INSERT INTO crm_activities (id, salon_id, channel, subject, body, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)').run(
    activityId,
    salonId,
    channel,
    subject,
    body,
    by,
    nowIso(),
  );
  return activityId;
}

function defaultPlaylist(db: DB, uid: string, p: (typeof PLAYLISTS)[number]) {
  const pin = db.prepare('SELECT position FROM pinned_defaults WHERE user_id = ? AND playlist_id = ?').get(uid, p.id) as
    | { position: number }
    | undefined;
  const generated = new Date();
  generated.setHours(3, 0, 0, 0);
  return {
    id: p.id,
    name: p.name,
    description: p.description,
    coverUrl: null,
    coverStrategy: 'gradient',
    coverAttribution: null,
    trackCount: p.trackIds.length,
    trackIds: p.trackIds,
    pinnedPosition: pin?.position ?? null,
    generatedAt: generated.toISOString(),
    axes: { businessType: p.businessTypes[0], mood: p.moods[0], daypart: currentDaypart(generated) },
  };
}

const metadataSchema = z
  .object({
    date: z.string().regex(/^\d{4}-\d{2}-\d{2}$/, 'date attendue au format AAAA-MM-JJ').optional(),
    notes: shortText(2000).optional(),
    competitorName: shortText(200).optional(),
    employeeEmail: z.string().trim().max(320).optional(),
    bossSchedule: shortText(200).optional(),
    atRiskReason: shortText(500).optional(),
  })
  .strict();

// ----- router --------------------------------------------------------------------

export const appRouter = t.router({
  businessProfile: t.router({
    get: authed.query(({ ctx }) => {
      const row = profileRow(ctx.db, userId(ctx));
      return {
        legalName: row.legal_name,
        businessName: row.business_name,
        siret: row.siret,
        representativeName: row.representative_name,
        gerantName: row.representative_name,
        establishmentAddress: row.address,
        sonorizedZones: row.sonorized_zones,
        establishmentIdentityCompleted: row.identity_completed === 1,
        certificateNumber: row.certificate_number,
        certificateIssuedAt: row.certificate_issued_at ? new Date(row.certificate_issued_at) : null,
      };
    }),
    setEstablishmentIdentity: authed
      .input(
        z.object({
          legalName: z.string().trim().min(1).max(200),
          siret: z
            .string()
            .transform((s) => s.replace(/\s+/g, ''))
            .refine((s) => /^\d{14}$/.test(s), 'Le SIRET doit contenir exactement 14 chiffres'),
          representativeName: z.string().trim().min(1).max(200),
          address: z.string().trim().min(1).max(400),
          sonorizedZones: z.string().trim().min(1).max(400),
        }),
      )
      .mutation(({ ctx, input }) => {
        const uid = userId(ctx);
        const row = profileRow(ctx.db, uid);
        const number = row.certificate_number ?? certificateNumber();
        const issuedAt = row.certificate_issued_at ?? nowIso();
        ctx.db
          .prepare(
            `UPDATE business_profiles SET legal_name = ?, siret = ?, representative_name = ?, address = ?, sonorized_zones = ?,
             identity_completed = 1, certificate_number = ?, certificate_issued_at = ? WHERE user_id = ?`,
          )
          .run(input.legalName, input.siret, input.representativeName, input.address, input.sonorizedZones, number, issuedAt, uid);
        return { ok: true, certificateNumber: number, certificateIssuedAt: new Date(issuedAt) };
      }),
  }),

  compliance: t.router({
    acknowledgeAIDisclosure: authed
      .input(z.object({ disclosureType: z.literal('ai_first_launch') }))
      .mutation(({ ctx, input }) => {
        const at = nowIso();
        ctx.db.prepare('INSERT INTO compliance_acks (user_id, disclosure_type, at) VALUES (?, ?, ?)').run(userId(ctx), input.disclosureType, at);
        return { ok: true, acknowledgedAt: new Date(at) };
      }),
  }),

  crmActivities: t.router({
    list: fieldStaff.input(z.object({ salonId: id, limit: z.number().int().min(1).max(100).default(20) })).query(({ ctx, input }) => {
      prospectOrThrow(ctx.db, input.salonId);
      const rows = ctx.db
        .prepare('SELECT id, channel, subject, body, created_at FROM crm_activities WHERE salon_id = ? ORDER BY created_at DESC, rowid DESC LIMIT ?')
        .all(input.salonId, input.limit) as { id: string; channel: string; subject: string | null; body: string | null; created_at: string }[];
      return {
        activities: rows.map((r) => ({ id: r.id, channel: r.channel, subject: r.subject, body: r.body, createdAt: new Date(r.created_at) })),
      };
    }),
    createNote: fieldStaff.input(z.object({ salonId: id, body: z.string().trim().min(1).max(5000) })).mutation(({ ctx, input }) => {
      prospectOrThrow(ctx.db, input.salonId);
      return { id: addActivity(ctx.db, input.salonId, 'NOTE', null, input.body, userId(ctx)) };
    }),
    logD2DVisit: fieldStaff
      .input(z.object({ salonId: id, subject: z.string().trim().min(1).max(200), body: shortText(5000).optional() }))
      .mutation(({ ctx, input }) => {
        prospectOrThrow(ctx.db, input.salonId);
        return { id: addActivity(ctx.db, input.salonId, 'D2D_VISIT', input.subject, input.body || null, userId(ctx)) };
      }),
  }),

  engine: t.router({
    getSmartNext: authed
      .input(
        z.object({
          currentTrackId: z.number().int().nullable(),
          historyTrackIds: z.array(z.number().int()).max(50),
          sessionId: z.string().max(100),
        }),
      )
      .mutation(({ ctx, input }) => {
        const proposal = smartNext({
          currentTrackId: input.currentTrackId,
          historyTrackIds: input.historyTrackIds,
          businessType: businessTypeOf(ctx.db, userId(ctx)),
        });
        return { track: proposal };
      }),
  }),

  likes: t.router({
    toggle: authed
      .input(
        z.object({
          trackId: z.number().int().refine((n) => TRACK_IDS.has(n), 'piste inconnue du catalogue'),
          action: z.enum(['add', 'remove']),
        }),
      )
      .mutation(({ ctx, input }) => {
        const uid = userId(ctx);
        if (input.action === 'add') {
          ctx.db.prepare('INSERT OR IGNORE INTO likes (user_id, track_id, at) VALUES (?, ?, ?)').run(uid, input.trackId, nowIso());
        } else {
          ctx.db.prepare('DELETE FROM likes WHERE user_id = ? AND track_id = ?').run(uid, input.trackId);
        }
        return { liked: input.action === 'add' };
      }),
  }),

  playback: t.router({
    recordEvent: authed
      .input(
        z.object({
          trackId: z.number().int(),
          playedMs: z.number().int().min(0),
          completed: z.boolean(),
          skipped: z.boolean(),
          skipReason: z.enum(['manual_next', 'manual_prev', 'natural_end']).nullable(),
          action: z.enum(['skip', 'complete']),
          wasOwnerAction: z.boolean(),
          sessionId: z.string().min(1).max(100),
          businessType: z.string().min(1).max(40),
        }),
      )
      .mutation(({ ctx, input }) => {
        ctx.db
          .prepare(
            `INSERT INTO playback_events (user_id, track_id, played_ms, completed, skipped, skip_reason, action, was_owner_action,
             session_id, business_type, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
          )
          .run(
            userId(ctx),
            input.trackId,
            input.playedMs,
            input.completed ? 1 : 0,
            input.skipped ? 1 : 0,
            input.skipReason,
            input.action,
            input.wasOwnerAction ? 1 : 0,
            input.sessionId,
            input.businessType,
            nowIso(),
          );
        return { ok: true };
      }),
  }),

  playlists: t.router({
    listDefaults: authed.query(({ ctx }) => {
      const uid = userId(ctx);
      const list = PLAYLISTS.map((p) => defaultPlaylist(ctx.db, uid, p));
      const pinned = list.filter((p) => p.pinnedPosition !== null).sort((a, b) => a.pinnedPosition! - b.pinnedPosition!);
      return { playlists: [...pinned, ...list.filter((p) => p.pinnedPosition === null)] };
    }),
    madeForYouShelf: authed.query(({ ctx }) => {
      const uid = userId(ctx);
      const type = businessTypeOf(ctx.db, uid);
      const own = playlistsFor(type).slice(0, 4);
      const others = PLAYLISTS.filter((p) => !own.includes(p));
      const wild = stablePick(others, `${uid}:${new Date().toISOString().slice(0, 10)}`);
      return {
        playlists: [...own, wild].map((p) => ({
          id: p.id,
          name: p.name,
          coverUrl: null,
          coverStrategy: 'gradient',
          coverAttribution: null,
          trackCount: p.trackIds.length,
          isWildCard: p === wild,
        })),
      };
    }),
    followDefault: authed.input(z.object({ playlistId: id })).mutation(({ ctx, input }) => {
      const playlist = PLAYLIST_BY_ID.get(input.playlistId);
      if (!playlist) throw new TRPCError({ code: 'NOT_FOUND', message: 'Playlist introuvable' });
      ctx.db.prepare('INSERT OR IGNORE INTO followed_playlists (user_id, playlist_id, at) VALUES (?, ?, ?)').run(userId(ctx), playlist.id, nowIso());
      return { playlistId: playlist.id, name: playlist.name };
    }),
    duplicateDefault: authed.input(z.object({ playlistId: id })).mutation(({ ctx, input }) => {
      const playlist = PLAYLIST_BY_ID.get(input.playlistId);
      if (!playlist) throw new TRPCError({ code: 'NOT_FOUND', message: 'Playlist introuvable' });
      const copyId = randomUUID();
      const name = `${playlist.name} (copie)`;
      ctx.db
        .prepare('INSERT INTO server_playlists (id, user_id, name, source_playlist_id, kind, track_ids, axes, created_at) VALUES (?, ?, ?, ?, ?, ?, NULL, ?)')
        .run(copyId, userId(ctx), name, playlist.id, 'duplicate', JSON.stringify(playlist.trackIds), nowIso());
      return { id: copyId, name };
    }),
    pinDefault: authed
      .input(z.object({ playlistId: id, pinnedPosition: z.number().int().min(1).max(100).nullable() }))
      .mutation(({ ctx, input }) => {
        if (!PLAYLIST_BY_ID.has(input.playlistId)) throw new TRPCError({ code: 'NOT_FOUND', message: 'Playlist introuvable' });
        const uid = userId(ctx);
        if (input.pinnedPosition === null) {
          ctx.db.prepare('DELETE FROM pinned_defaults WHERE user_id = ? AND playlist_id = ?').run(uid, input.playlistId);
        } else {
          ctx.db
            .prepare(
              `INSERT INTO pinned_defaults (user_id, playlist_id, position) VALUES (?, ?, ?)
               ON CONFLICT (user_id, playlist_id) DO UPDATE SET position = excluded.position`,
            )
            .run(uid, input.playlistId, input.pinnedPosition);
        }
        return { ok: true };
      }),
    generateMadeForYou: authed.mutation(({ ctx }) => {
      const uid = userId(ctx);
      const type = businessTypeOf(ctx.db, uid);
      const own = playlistsFor(type);
      const byEnergy = [...TRACKS].sort((a, b) => a.energy - b.energy);
      const seed = `${uid}:${Date.now()}`;
      const signature = own[0];
      const discoveries = TRACKS.filter((t) => !signature.trackIds.includes(t.id)).map((t) => t.id);
      const wildList = stablePick(PLAYLISTS.filter((p) => !own.includes(p)), seed);
      const generated = [
        { name: `Signature ${signature.name}`, trackIds: signature.trackIds, axes: { kind: 'signature', daypart: currentDaypart() } },
        { name: 'Découvertes de la semaine', trackIds: discoveries.slice(0, 5), axes: { kind: 'discoveries', daypart: null } },
        { name: `Joker : ${wildList.name}`, trackIds: wildList.trackIds, axes: { kind: 'wildcard', daypart: null } },
        { name: 'Heures creuses', trackIds: byEnergy.slice(0, 5).map((t) => t.id), axes: { kind: 'heures_creuses', daypart: 'afternoon' } },
      ].map((g) => ({ id: randomUUID(), ...g, trackCount: g.trackIds.length }));
      const insert = ctx.db.prepare(
        'INSERT INTO server_playlists (id, user_id, name, source_playlist_id, kind, track_ids, axes, created_at) VALUES (?, ?, ?, NULL, ?, ?, ?, ?)',
      );
      ctx.db.transaction(() => {
        ctx.db.prepare("DELETE FROM server_playlists WHERE user_id = ? AND kind = 'made_for_you'").run(uid);
        for (const g of generated) insert.run(g.id, uid, g.name, 'made_for_you', JSON.stringify(g.trackIds), JSON.stringify(g.axes), nowIso());
      })();
      return { playlists: generated };
    }),
  }),

  salons: t.router({
    mineCurrent: authed.query(({ ctx }) => establishment(ctx.db, userId(ctx))),
    list: fieldStaff
      .input(z.object({ limit: z.number().int().min(1).max(500).default(200), lifecycleStage: z.enum(LIFECYCLE_STAGES).optional() }))
      .query(({ ctx, input }) => {
        const rows = (
          input.lifecycleStage
            ? ctx.db.prepare('SELECT * FROM prospects WHERE lifecycle_stage = ? ORDER BY updated_at DESC LIMIT ?').all(input.lifecycleStage, input.limit)
            : ctx.db.prepare('SELECT * FROM prospects ORDER BY updated_at DESC LIMIT ?').all(input.limit)
        ) as ProspectRow[];
        return { salons: rows.map(prospectRecord) };
      }),
    byId: fieldStaff.input(z.object({ id })).query(({ ctx, input }) => ({ salon: prospectRecord(prospectOrThrow(ctx.db, input.id)) })),
    create: fieldStaff
      .input(
        z.object({
          legalName: z.string().trim().min(1, 'Le nom du commerce est requis').max(200),
          siret: z
            .string()
            .transform((s) => s.replace(/\s+/g, ''))
            .refine((s) => s === '' || /^\d{14}$/.test(s), 'Le SIRET doit contenir exactement 14 chiffres')
            .optional(),
          contactPhone: shortText(40).optional(),
          contactEmail: z.string().trim().max(320).regex(/^[^\s@]+@[^\s@]+\.[^\s@]+$/, 'adresse e-mail invalide'),
          source: z.literal('d2d'),
          notes: shortText(5000).optional(),
          lifecycleStage: z.enum(['ENGAGED', 'LEAD', 'NURTURE']).optional(),
        }),
      )
      .mutation(({ ctx, input }) => {
        const salonId = randomUUID();
        const now = nowIso();
        ctx.db
          .prepare(
            `INSERT INTO prospects (id, name, legal_name, contact_phone, email, siret, lifecycle_stage, source, notes, created_by, created_at, updated_at)
             VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
          )
          .run(salonId, input.legalName, input.legalName, input.contactPhone || null, input.contactEmail, input.siret || null, input.lifecycleStage ?? 'LEAD', input.source, input.notes || null, userId(ctx), now, now);
        return { id: salonId };
      }),
    previewStatusActions: fieldStaff
      .input(z.object({ salonId: id, status: z.enum(STATUS_CODES), metadata: metadataSchema.optional() }))
      .query(({ ctx, input }) => {
        const row = prospectOrThrow(ctx.db, input.salonId);
        return previewStatus(row.lifecycle_stage, input.status, input.metadata);
      }),
    confirmStatus: fieldStaff
      .input(z.object({ salonId: id, status: z.enum(STATUS_CODES), metadata: metadataSchema.optional() }))
      .mutation(({ ctx, input }) => {
        const row = prospectOrThrow(ctx.db, input.salonId);
        const preview = previewStatus(row.lifecycle_stage, input.status, input.metadata);
        const stage = preview.lifecycleChange ?? row.lifecycle_stage;
        const nextAction = input.metadata?.date ? new Date(`${input.metadata.date}T09:00:00`).toISOString() : row.next_action_at;
        ctx.db.transaction(() => {
          ctx.db
            .prepare('UPDATE prospects SET lifecycle_stage = ?, last_status = ?, next_action_at = ?, updated_at = ? WHERE id = ?')
            .run(stage, input.status, nextAction, nowIso(), input.salonId);
          const label = STATUS_BY_CODE.get(input.status)!.label;
          const details = Object.entries(input.metadata ?? {})
            .map(([k, v]) => `${k}: ${v}`)
            .join('\n');
          addActivity(ctx.db, input.salonId, 'D2D_VISIT', `Statut : ${label}`, details || null, userId(ctx));
        })();
        return { ok: true, lifecycleStage: stage, actions: preview.actions };
      }),
  }),

  userPreferences: t.router({
    set: authed
      .input(
        z.object({
          businessType: z.string().trim().min(1).max(40),
          ambiance: z.unknown(),
          moods: z.unknown(),
          energyLevel: z.unknown(),
          lyricsPreference: z.unknown(),
          daypartMode: z.unknown(),
          negativeFilters: z.unknown(),
          sourceMetadata: z.unknown(),
          markCompleted: z.boolean(),
        }),
      )
      .mutation(({ ctx, input }) => {
        const data = JSON.stringify(input);
        if (data.length > 64 * 1024) throw new TRPCError({ code: 'PAYLOAD_TOO_LARGE', message: 'Préférences trop volumineuses' });
        ctx.db
          .prepare(
            `INSERT INTO user_preferences (user_id, business_type, data, completed, updated_at) VALUES (?, ?, ?, ?, ?)
             ON CONFLICT (user_id) DO UPDATE SET business_type = excluded.business_type, data = excluded.data,
             completed = MAX(completed, excluded.completed), updated_at = excluded.updated_at`,
          )
          .run(userId(ctx), input.businessType, data, input.markCompleted ? 1 : 0, nowIso());
        return { ok: true };
      }),
  }),

  zones: t.router({
    list: authed.query(({ ctx }) => {
      const rows = ctx.db.prepare('SELECT * FROM zones WHERE user_id = ? ORDER BY created_at, rowid').all(userId(ctx)) as ZoneRow[];
      return { zones: rows.map(zoneRecord) };
    }),
    create: authed
      .input(z.object({ name: z.string().trim().min(1, 'Le nom de la zone est requis').max(60), deviceType: z.literal('web') }))
      .mutation(({ ctx, input }) => {
        const uid = userId(ctx);
        const count = (ctx.db.prepare('SELECT COUNT(*) AS n FROM zones WHERE user_id = ?').get(uid) as { n: number }).n;
        if (count >= 50) throw new TRPCError({ code: 'FORBIDDEN', message: 'Nombre maximal de zones atteint (50)' });
        const zoneId = randomUUID();
        ctx.db
          .prepare('INSERT INTO zones (id, user_id, name, device_type, device_id, volume, is_playing, created_at) VALUES (?, ?, ?, ?, NULL, 0.7, 0, ?)')
          .run(zoneId, uid, input.name, input.deviceType, nowIso());
        return { id: zoneId, zone: zoneRecord(ownZone(ctx.db, uid, zoneId)) };
      }),
    update: authed
      .input(
        z.union([
          z.object({ id, volume: z.number().min(0).max(1) }).strict(),
          z.object({ id, name: z.string().trim().min(1, 'Le nom de la zone est requis').max(60) }).strict(),
        ]),
      )
      .mutation(({ ctx, input }) => {
        const zone = ownZone(ctx.db, userId(ctx), input.id);
        if ('volume' in input) {
          ctx.db.prepare('UPDATE zones SET volume = ? WHERE id = ?').run(input.volume, zone.id);
          ctx.hub.broadcast(zone.id, { type: 'volume', volume: input.volume });
        } else {
          ctx.db.prepare('UPDATE zones SET name = ? WHERE id = ?').run(input.name, zone.id);
          ctx.hub.sendState(zone.id);
        }
        return { ok: true };
      }),
    delete: authed.input(z.object({ id })).mutation(({ ctx, input }) => {
      const zone = ownZone(ctx.db, userId(ctx), input.id);
      ctx.db.prepare('DELETE FROM zones WHERE id = ?').run(zone.id);
      ctx.hub.closeZone(zone.id);
      return { ok: true };
    }),
    sync: authed.input(z.object({ id, command: z.enum(['play', 'pause']) })).mutation(({ ctx, input }) => {
      const zone = ownZone(ctx.db, userId(ctx), input.id);
      ctx.hub.command(zone.id, input.command);
      return { ok: true };
    }),
    syncMoodArc: authed
      .input(
        z.object({
          zoneIds: z.array(id).min(1).max(50),
          businessType: z.string().trim().min(1).max(40),
          durationHours: z.number().int().min(1).max(24),
        }),
      )
      .mutation(({ ctx, input }) => {
        const uid = userId(ctx);
        const own = input.zoneIds.filter(
          (zoneId, index, all) => all.indexOf(zoneId) === index && ctx.db.prepare('SELECT 1 FROM zones WHERE id = ? AND user_id = ?').get(zoneId, uid),
        );
        own.forEach((zoneId, index) => {
          const arc = moodArcFor(input.businessType, index, input.durationHours);
          ctx.hub.assignMoodArc(zoneId, arc);
        });
        return { count: own.length, businessType: input.businessType };
      }),
  }),
});

export type AppRouter = typeof appRouter;
