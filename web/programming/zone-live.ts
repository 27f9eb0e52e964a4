// The live state of a zone as its socket reports it: the last "state" object,
// patched by later events. Values come from the network: each one is checked
// before it reaches the screen, and a wrong one is dropped.

export interface MoodArc {
  energyCurve: number[];
  genres: string[];
  zoneFunction: string;
  assignedAt: number;
}

export interface ZoneLiveState {
  volume?: number;
  isPlaying?: boolean;
  currentTrackId?: number | null;
  currentTrackIndex?: number | null;
  playlistId?: string | null;
  moodArc?: MoodArc;
  [field: string]: unknown;
}

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const isVolume = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v) && v >= 0 && v <= 1;
const isTrackId = (v: unknown): v is number | null => v === null || (Number.isInteger(v) && (v as number) >= 0);
const isShortText = (v: unknown): v is string => typeof v === 'string' && v.length <= 200;

function checkArc(raw: Record<string, unknown>, assignedAt: number): MoodArc | undefined {
  const curve = raw.energyCurve;
  const genres = raw.genres;
  if (!Array.isArray(curve) || !curve.every((n) => typeof n === 'number' && Number.isFinite(n))) return undefined;
  if (!Array.isArray(genres) || !genres.every(isShortText) || !isShortText(raw.zoneFunction)) return undefined;
  return {
    energyCurve: curve as number[],
    genres: genres as string[],
    zoneFunction: raw.zoneFunction,
    assignedAt: typeof raw.assignedAt === 'number' && Number.isFinite(raw.assignedAt) ? raw.assignedAt : assignedAt,
  };
}

/** The fields the screen reads, kept only when they have the right type and range. */
function checked(fields: Record<string, unknown>, now: number): ZoneLiveState {
  const out: ZoneLiveState = {};
  for (const [key, value] of Object.entries(fields)) {
    if (key === 'volume') {
      if (isVolume(value)) out.volume = value;
    } else if (key === 'isPlaying') {
      if (typeof value === 'boolean') out.isPlaying = value;
    } else if (key === 'currentTrackId' || key === 'currentTrackIndex') {
      if (isTrackId(value)) out[key] = value;
    } else if (key === 'playlistId') {
      if (value === null || isShortText(value)) out.playlistId = value;
    } else if (key === 'moodArc') {
      const arc = isRecord(value) ? checkArc(value, now) : undefined;
      if (arc) out.moodArc = arc;
    } else {
      out[key] = value; // other members stay as received; the screen does not show them
    }
  }
  return out;
}

/**
 * The live state after one message, or `current` itself when the message changes
 * nothing ("PONG", clock syncs, unknown types, wrong values).
 */
export function applyZoneMessage(current: ZoneLiveState | null, message: unknown, now = Date.now()): ZoneLiveState | null {
  if (!isRecord(message)) return current;
  const patch = (fields: Record<string, unknown>) => {
    const ok = checked(fields, now);
    return Object.keys(ok).length ? { ...(current ?? {}), ...ok } : current;
  };
  switch (message.type) {
    case 'state':
      return isRecord(message.state) && Object.keys(message.state).length ? checked(message.state, now) : current;
    case 'track_change':
      return patch({ currentTrackId: message.trackId, currentTrackIndex: message.index });
    case 'play_pause':
      return patch({ isPlaying: message.isPlaying });
    case 'volume':
      return patch({ volume: message.volume });
    case 'mood_arc_assigned':
      return patch({
        playlistId: message.playlistId,
        moodArc: { energyCurve: message.energyCurve, genres: message.genres, zoneFunction: message.zoneFunction, assignedAt: now },
      });
    default:
      return current;
  }
}
