// SQLite storage of the stand-in service (one file under the data folder).
import Database from 'better-sqlite3';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { randomUUID } from 'node:crypto';
import { SEED_PROSPECTS } from './seed.ts';

export type DB = Database.Database;

const SCHEMA = `
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT,
  password_set INTEGER NOT NULL DEFAULT 0,
  role TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL,
  session_id TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS revoked_sessions (
  session_id TEXT PRIMARY KEY,
  revoked_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS device_seeds (
  user_id TEXT NOT NULL,
  seed TEXT NOT NULL,
  first_seen TEXT NOT NULL,
  last_seen TEXT NOT NULL,
  PRIMARY KEY (user_id, seed)
);
CREATE TABLE IF NOT EXISTS login_failures (
  email TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS outbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  recipient TEXT NOT NULL,
  kind TEXT NOT NULL,
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS establishments (
  user_id TEXT PRIMARY KEY,
  salon_id TEXT NOT NULL,
  business_profile_id TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS business_profiles (
  user_id TEXT PRIMARY KEY,
  legal_name TEXT,
  business_name TEXT,
  siret TEXT,
  representative_name TEXT,
  address TEXT,
  sonorized_zones TEXT,
  identity_completed INTEGER NOT NULL DEFAULT 0,
  certificate_number TEXT,
  certificate_issued_at TEXT
);
CREATE TABLE IF NOT EXISTS compliance_acks (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL,
  disclosure_type TEXT NOT NULL,
  at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS user_preferences (
  user_id TEXT PRIMARY KEY,
  business_type TEXT,
  data TEXT NOT NULL,
  completed INTEGER NOT NULL DEFAULT 0,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS zones (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL,
  name TEXT NOT NULL,
  device_type TEXT NOT NULL,
  device_id TEXT,
  volume REAL NOT NULL DEFAULT 0.7,
  is_playing INTEGER NOT NULL DEFAULT 0,
  current_track_id INTEGER,
  current_track_index INTEGER,
  playlist_id TEXT,
  mood_arc TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS tracking_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  event_id TEXT UNIQUE,
  event_type TEXT NOT NULL,
  salon_id TEXT,
  device_fingerprint TEXT,
  occurred_at TEXT,
  payload TEXT NOT NULL,
  received_at TEXT NOT NULL,
  channel TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS playback_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL,
  track_id INTEGER NOT NULL,
  played_ms INTEGER NOT NULL,
  completed INTEGER NOT NULL,
  skipped INTEGER NOT NULL,
  skip_reason TEXT,
  action TEXT NOT NULL,
  was_owner_action INTEGER NOT NULL,
  session_id TEXT NOT NULL,
  business_type TEXT NOT NULL,
  at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS likes (
  user_id TEXT NOT NULL,
  track_id INTEGER NOT NULL,
  at TEXT NOT NULL,
  PRIMARY KEY (user_id, track_id)
);
CREATE TABLE IF NOT EXISTS followed_playlists (
  user_id TEXT NOT NULL,
  playlist_id TEXT NOT NULL,
  at TEXT NOT NULL,
  PRIMARY KEY (user_id, playlist_id)
);
CREATE TABLE IF NOT EXISTS server_playlists (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL,
  name TEXT NOT NULL,
  source_playlist_id TEXT,
  kind TEXT NOT NULL,
  track_ids TEXT NOT NULL,
  axes TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS pinned_defaults (
  user_id TEXT NOT NULL,
  playlist_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  PRIMARY KEY (user_id, playlist_id)
);
CREATE TABLE IF NOT EXISTS prospects (
  id TEXT PRIMARY KEY,
  name TEXT,
  commercial_name TEXT,
  legal_name TEXT,
  trade_name TEXT,
  address TEXT,
  city TEXT,
  postal_code TEXT,
  latitude REAL,
  longitude REAL,
  phone TEXT,
  contact_phone TEXT,
  email TEXT,
  siret TEXT,
  lifecycle_stage TEXT NOT NULL,
  last_status TEXT,
  next_action_at TEXT,
  source TEXT,
  notes TEXT,
  created_by TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS crm_activities (
  id TEXT PRIMARY KEY,
  salon_id TEXT NOT NULL,
  channel TEXT NOT NULL,
  subject TEXT,
  body TEXT,
  created_by TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS crm_activities_salon ON crm_activities (salon_id, created_at);
CREATE TABLE IF NOT EXISTS chat_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  session_id TEXT NOT NULL,
  user_id TEXT,
  role TEXT NOT NULL,
  content TEXT NOT NULL,
  at TEXT NOT NULL
);
`;

export function nowIso(): string {
  return new Date().toISOString();
}

export function openDatabase(dataDir: string): DB {
  mkdirSync(dataDir, { recursive: true, mode: 0o700 });
  const db = new Database(join(dataDir, 'devservice.sqlite'));
  db.pragma('journal_mode = WAL');
  db.pragma('foreign_keys = ON');
  db.pragma('busy_timeout = 2000');
  db.exec(SCHEMA);
  seed(db);
  return db;
}

function seed(db: DB): void {
  const count = (db.prepare('SELECT COUNT(*) AS n FROM prospects').get() as { n: number }).n;
  if (count > 0) return;
  const insert = db.prepare(`INSERT INTO prospects
    (id, name, commercial_name, legal_name, address, city, postal_code, latitude, longitude, phone, email, siret,
     lifecycle_stage, next_action_at, source, created_at, updated_at)
    VALUES (@id, @name, @commercialName, @legalName, @address, @city, @postalCode, @latitude, @longitude, @phone, @email,
     @siret, @lifecycleStage, @nextActionAt, 'seed', @now, @now)`);
  const activity = db.prepare(
    `INSERT INTO crm_activities (id, salon_id, channel, subject, body, created_by, created_at) VALUES (?, ?, ?, ?, ?, 'seed', ?)`,
  );
  const now = Date.now();
  db.transaction(() => {
    SEED_PROSPECTS.forEach((p, index) => {
      const id = randomUUID();
      insert.run({
        id,
        name: p.name,
        commercialName: p.commercialName ?? null,
        legalName: p.legalName ?? null,
        address: p.address,
        city: p.city,
        postalCode: p.postalCode,
        latitude: p.latitude,
        longitude: p.longitude,
        phone: p.phone ?? null,
        email: p.email ?? null,
        siret: p.siret ?? null,
        lifecycleStage: p.lifecycleStage,
        nextActionAt: p.nextActionInDays === undefined ? null : new Date(now + p.nextActionInDays * 86_400_000).toISOString(),
        now: new Date(now - (SEED_PROSPECTS.length - index) * 3_600_000).toISOString(),
      });
      for (const [k, a] of (p.activities ?? []).entries()) {
        activity.run(randomUUID(), id, a.channel, a.subject, a.body ?? null, new Date(now - (k + 1) * 86_400_000).toISOString());
      }
    });
  })();
}
