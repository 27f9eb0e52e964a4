// Playback events: one procedure call per skip or completion of a track. The
// player fires and forgets; a failure is neither retried nor shown.
import { callMutation } from '@/service/client';
import type { PlaybackEventInput } from '@/service/procedures';

export type PlaybackEventRecord = Omit<PlaybackEventInput, 'wasOwnerAction' | 'businessType' | 'skipReason'> & {
  skipReason?: PlaybackEventInput['skipReason'];
  wasOwnerAction?: boolean;
  businessType?: string | null;
};

/** Builds the procedure's input from a record (defaults, rounding). */
export function playbackEventInput(record: PlaybackEventRecord): PlaybackEventInput {
  return {
    trackId: record.trackId,
    playedMs: Math.round(Number.isFinite(record.playedMs) ? record.playedMs : 0),
    completed: record.completed,
    skipped: record.skipped,
    skipReason: record.skipReason ?? null,
    action: record.action,
    wasOwnerAction: record.wasOwnerAction ?? true,
    sessionId: record.sessionId,
    businessType: record.businessType || 'restaurant',
  };
}

export function recordPlaybackEvent(record: PlaybackEventRecord): void {
  try {
    callMutation('playback.recordEvent', playbackEventInput(record)).catch(() => undefined);
  } catch {
    // ignored
  }
}
