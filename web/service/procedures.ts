// Every procedure of the vendor's service that the front end calls (its kind,
// its input, the members of its answer that screens read, the cache options
// each query runs with) and every plain endpoint. Screens call procedures
// through `trpc` (trpc.ts) and the hooks of query.ts, endpoints through
// endpoints.ts; nothing else names a procedure path.

export type BusinessType = 'restaurant' | 'bar' | 'salon' | 'boutique' | 'spa' | 'gym' | 'hotel' | 'office' | (string & {});

export type Identifier = string;

// ----- records -------------------------------------------------------------

export interface BusinessProfile {
  legalName?: string | null;
  businessName?: string | null;
  siret?: string | null;
  representativeName?: string | null;
  gerantName?: string | null;
  establishmentAddress?: string | null;
  establishmentIdentityCompleted?: boolean;
  certificateNumber?: string | null;
  certificateIssuedAt?: Date | string | null;
}

export interface EstablishmentIdentity {
  legalName: string;
  siret: string;
  representativeName: string;
  address: string;
  sonorizedZones: string;
}

export interface CrmActivity {
  id: Identifier;
  channel: string;
  subject?: string | null;
  body?: string | null;
  createdAt: Date | string;
}

export interface Prospect {
  id: Identifier;
  name?: string | null;
  commercialName?: string | null;
  legalName?: string | null;
  tradeName?: string | null;
  address?: string | null;
  city?: string | null;
  postalCode?: string | null;
  latitude?: number | null;
  longitude?: number | null;
  phone?: string | null;
  contactPhone?: string | null;
  email?: string | null;
  siret?: string | null;
  lifecycleStage?: string | null;
  nextActionAt?: Date | string | null;
}

export interface CoverFields {
  coverUrl?: string | null;
  coverStrategy?: string | null;
  coverAttribution?: string | null;
}

export interface DefaultPlaylist extends CoverFields {
  id: string;
  name: string;
  trackCount: number | null;
  pinnedPosition: number | null;
  generatedAt: string;
  axes: { businessType?: string; mood?: string; daypart?: string };
}

export interface ShelfPlaylist extends CoverFields {
  id: string;
  name: string;
  trackCount: number | null;
  isWildCard: boolean;
}

export interface GeneratedPlaylist {
  id: string;
  name: string;
  trackCount: number;
  trackIds: number[];
  axes: { kind: string; daypart?: string | null };
}

export interface ServerZone {
  id: string;
  name: string;
  deviceType: string;
  deviceId: string | null;
  volume: number;
  isPlaying: boolean;
  currentTrackId: number | null;
  createdAt?: string;
}

export interface PlaybackEventInput {
  trackId: number;
  playedMs: number;
  completed: boolean;
  skipped: boolean;
  skipReason: 'manual_next' | 'manual_prev' | 'natural_end' | null;
  action: 'skip' | 'complete';
  wasOwnerAction: boolean;
  sessionId: string;
  businessType: string;
}

export interface StatusMetadata {
  date?: string;
  notes?: string;
  competitorName?: string;
  employeeEmail?: string;
  bossSchedule?: string;
  atRiskReason?: string;
}

export interface UserPreferencesInput {
  businessType: string;
  ambiance: unknown;
  moods: unknown;
  energyLevel: unknown;
  lyricsPreference: unknown;
  daypartMode: unknown;
  negativeFilters: unknown;
  sourceMetadata: unknown;
  markCompleted: true;
}

// ----- the table -----------------------------------------------------------

/** Kind, input and answer of every procedure. `void` input: none is sent. */
export interface Procedures {
  'businessProfile.get': { kind: 'query'; input: void; output: BusinessProfile };
  'businessProfile.setEstablishmentIdentity': { kind: 'mutation'; input: EstablishmentIdentity; output: unknown };
  'compliance.acknowledgeAIDisclosure': { kind: 'mutation'; input: { disclosureType: 'ai_first_launch' }; output: unknown };
  'crmActivities.createNote': { kind: 'mutation'; input: { salonId: Identifier; body: string }; output: unknown };
  'crmActivities.list': { kind: 'query'; input: { salonId: Identifier; limit: number }; output: { activities: CrmActivity[] } };
  'crmActivities.logD2DVisit': {
    kind: 'mutation';
    input: { salonId: Identifier; subject: string; body?: string | undefined };
    output: unknown;
  };
  'engine.getSmartNext': {
    kind: 'mutation';
    input: { currentTrackId: number | null; historyTrackIds: number[]; sessionId: string };
    output: { track?: { trackId: number; [member: string]: unknown } | null };
  };
  'likes.toggle': { kind: 'mutation'; input: { trackId: number; action: 'add' | 'remove' }; output: unknown };
  'playback.recordEvent': { kind: 'mutation'; input: PlaybackEventInput; output: unknown };
  'playlists.duplicateDefault': { kind: 'mutation'; input: { playlistId: string }; output: { name: string } };
  'playlists.followDefault': { kind: 'mutation'; input: { playlistId: string }; output: { name: string } };
  'playlists.generateMadeForYou': { kind: 'mutation'; input: void; output: { playlists: GeneratedPlaylist[] } };
  'playlists.listDefaults': { kind: 'query'; input: void; output: { playlists: DefaultPlaylist[] } };
  'playlists.madeForYouShelf': { kind: 'query'; input: void; output: { playlists: ShelfPlaylist[] } };
  'playlists.pinDefault': { kind: 'mutation'; input: { playlistId: string; pinnedPosition: number | null }; output: unknown };
  'salons.byId': { kind: 'query'; input: { id: Identifier }; output: { salon: Prospect | null } };
  'salons.confirmStatus': {
    kind: 'mutation';
    input: { salonId: Identifier; status: string; metadata?: StatusMetadata | undefined };
    output: unknown;
  };
  'salons.create': {
    kind: 'mutation';
    input: {
      legalName: string;
      siret: string | undefined;
      contactPhone: string | undefined;
      contactEmail: string;
      source: 'd2d';
      notes: string | undefined;
      /** The disposition chosen on the spot: the prospect's first stage. */
      lifecycleStage?: 'ENGAGED' | 'LEAD' | 'NURTURE';
    };
    output: { id: Identifier };
  };
  'salons.list': {
    kind: 'query';
    input: { limit: number; lifecycleStage: string | undefined };
    output: { salons: Prospect[] };
  };
  'salons.mineCurrent': {
    kind: 'query';
    input: void;
    output: { salonId: Identifier | null; businessProfileId: Identifier | null };
  };
  'salons.previewStatusActions': {
    kind: 'query';
    input: { salonId: Identifier; status: string; metadata: StatusMetadata | undefined };
    output: { lifecycleChange?: string | null; actions: { description: string }[] };
  };
  'userPreferences.set': { kind: 'mutation'; input: UserPreferencesInput; output: unknown };
  'zones.create': { kind: 'mutation'; input: { name: string; deviceType: 'web' }; output: unknown };
  'zones.delete': { kind: 'mutation'; input: { id: string }; output: unknown };
  'zones.list': { kind: 'query'; input: void; output: { zones: ServerZone[] } };
  'zones.sync': { kind: 'mutation'; input: { id: string; command: 'play' | 'pause' }; output: unknown };
  'zones.syncMoodArc': {
    kind: 'mutation';
    input: { zoneIds: string[]; businessType: string; durationHours: number };
    output: { count: number };
  };
  'zones.update': {
    kind: 'mutation';
    input: { id: string; volume: number } | { id: string; name: string };
    output: unknown;
  };
}

export type ProcedurePath = keyof Procedures;
export type QueryPath = { [P in ProcedurePath]: Procedures[P]['kind'] extends 'query' ? P : never }[ProcedurePath];
export type MutationPath = { [P in ProcedurePath]: Procedures[P]['kind'] extends 'mutation' ? P : never }[ProcedurePath];
export type ProcedureInput<P extends ProcedurePath> = Procedures[P]['input'];
export type ProcedureOutput<P extends ProcedurePath> = Procedures[P]['output'];

/** Cache options a query runs with unless the caller says otherwise. */
export interface QueryDefaults {
  staleTime?: number;
  retry?: number | boolean;
  refetchOnWindowFocus?: boolean;
}

export interface ProcedureSpec {
  kind: 'query' | 'mutation';
  query?: QueryDefaults;
}

/** Kinds and per-procedure cache options (absent: the client's defaults). */
export const PROCEDURES: { readonly [P in ProcedurePath]: ProcedureSpec & { kind: Procedures[P]['kind'] } } = {
  'businessProfile.get': { kind: 'query' },
  'businessProfile.setEstablishmentIdentity': { kind: 'mutation' },
  'compliance.acknowledgeAIDisclosure': { kind: 'mutation' },
  'crmActivities.createNote': { kind: 'mutation' },
  'crmActivities.list': { kind: 'query', query: { staleTime: 10_000 } },
  'crmActivities.logD2DVisit': { kind: 'mutation' },
  'engine.getSmartNext': { kind: 'mutation' },
  'likes.toggle': { kind: 'mutation' },
  'playback.recordEvent': { kind: 'mutation' },
  'playlists.duplicateDefault': { kind: 'mutation' },
  'playlists.followDefault': { kind: 'mutation' },
  'playlists.generateMadeForYou': { kind: 'mutation' },
  'playlists.listDefaults': { kind: 'query' },
  'playlists.madeForYouShelf': { kind: 'query', query: { staleTime: 300_000 } },
  'playlists.pinDefault': { kind: 'mutation' },
  'salons.byId': { kind: 'query', query: { staleTime: 10_000 } },
  'salons.confirmStatus': { kind: 'mutation' },
  'salons.create': { kind: 'mutation' },
  'salons.list': { kind: 'query', query: { staleTime: 30_000 } },
  'salons.mineCurrent': { kind: 'query', query: { staleTime: 300_000, retry: 1, refetchOnWindowFocus: false } },
  'salons.previewStatusActions': { kind: 'query' },
  'userPreferences.set': { kind: 'mutation' },
  'zones.create': { kind: 'mutation' },
  'zones.delete': { kind: 'mutation' },
  'zones.list': { kind: 'query', query: { staleTime: 30_000, retry: 0 } },
  'zones.sync': { kind: 'mutation' },
  'zones.syncMoodArc': { kind: 'mutation' },
  'zones.update': { kind: 'mutation' },
};

/** Cache defaults of every query and mutation. */
export const QUERY_CLIENT_DEFAULTS = {
  queries: { staleTime: 30_000, retry: 1 },
  mutations: { retry: 0 },
} as const;

// ----- plain endpoints ---------------------------------------------------------

/** The path of every plain endpoint (endpoints.ts sends them). */
export const ENDPOINTS = {
  checkEmail: '/api/auth/check-email',
  login: '/api/auth/login',
  forgotPassword: '/api/auth/forgot-password',
  markPasswordSet: '/api/auth/mark-password-set',
  certificate: '/api/certificate/download',
  pageChat: '/api/sav/chat',
  widgetChat: '/api/sav/chat',
  trackingBatch: '/api/tracking/events',
  trackingEvent: '/api/tracking/events',
} as const;
