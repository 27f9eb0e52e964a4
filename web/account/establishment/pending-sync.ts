// Records the service must hold (the establishment identity, the onboarding
// preferences, the AI-disclosure acknowledgement) are kept under a pending key
// until the service has accepted them, and sent again at the next start.
// A record the service refuses as invalid is dropped (sending it again would
// fail the same way); one that failed on the way (network, time-out, server
// error, expired session) is kept for the next try.
import { readStored, readString, removeKey, writeJson } from '@/shared/persistence';
import { checkedBy } from '@/shared/stored-schema';
import { KEY_AI_DISCLOSURE_PENDING, KEY_IDENTITY_PENDING, KEY_PREFERENCES_PENDING } from '@/shared/storage-keys';
import { callMutation } from '@/service/client';
import type { EstablishmentIdentity, UserPreferencesInput } from '@/service/procedures';
import { withTimeout } from '@/service/with-timeout';
import { parseIdentity } from './identity';

/** How long one attempt may take. */
export const SYNC_TIMEOUT_MS = 12_000;

export type SyncOutcome = 'sent' | 'kept' | 'dropped';

export interface SyncResult {
  outcome: SyncOutcome;
  /** Why it was not sent. */
  error?: unknown;
}

export interface PendingRecord<T> {
  key: string;
  logPrefix: string;
  /** The stored value checked; undefined when unusable (then it is removed). */
  parse: (raw: unknown) => T | undefined;
  send: (value: T) => Promise<unknown>;
}

const INVALID_CODES = new Set(['BAD_REQUEST', 'PARSE_ERROR', 'PAYLOAD_TOO_LARGE', 'UNPROCESSABLE_CONTENT']);

/** True when the service answered that the record itself is wrong. */
export function isRefusedAsInvalid(error: unknown): boolean {
  if (typeof error !== 'object' || error === null) return false;
  const data = (error as { data?: { code?: unknown; httpStatus?: unknown } }).data;
  if (!data) return false;
  if (typeof data.code === 'string' && INVALID_CODES.has(data.code)) return true;
  return data.httpStatus === 400 || data.httpStatus === 413 || data.httpStatus === 422;
}

/** Keeps the value under its key, then sends it; the key goes once the service accepts it. */
export async function sendPending<T>(record: PendingRecord<T>, value: T): Promise<SyncResult> {
  writeJson(record.key, value, record.logPrefix);
  return attempt(record, value);
}

async function attempt<T>(record: PendingRecord<T>, value: T): Promise<SyncResult> {
  try {
    await withTimeout(Promise.resolve().then(() => record.send(value)), SYNC_TIMEOUT_MS);
    removeKey(record.key);
    return { outcome: 'sent' };
  } catch (error) {
    if (isRefusedAsInvalid(error)) {
      console.warn(`${record.logPrefix} refused by the service, dropped:`, error);
      removeKey(record.key);
      return { outcome: 'dropped', error };
    }
    // The first write may have failed (storage full): try once more to keep it.
    if (readString(record.key) === null) writeJson(record.key, value, record.logPrefix);
    return { outcome: 'kept', error };
  }
}

/** At start: sends what is still pending. Never throws; a failure leaves the key for later. */
export async function retryPending<T>(record: PendingRecord<T>): Promise<SyncOutcome | 'none'> {
  if (readString(record.key) === null) return 'none';
  const value = readStored(record.key, checkedBy(record.parse, 'not a pending record'));
  if (value === undefined) {
    removeKey(record.key);
    return 'dropped';
  }
  return (await attempt(record, value)).outcome;
}

export const pendingIdentity: PendingRecord<EstablishmentIdentity> = {
  key: KEY_IDENTITY_PENDING,
  logPrefix: '[identity]',
  parse: parseIdentity,
  send: (identity) => callMutation('businessProfile.setEstablishmentIdentity', identity),
};

export const pendingPreferences: PendingRecord<UserPreferencesInput> = {
  key: KEY_PREFERENCES_PENDING,
  logPrefix: '[user-preferences]',
  parse: (raw) =>
    typeof raw === 'object' && raw !== null && typeof (raw as { businessType?: unknown }).businessType === 'string'
      ? ({ ...(raw as UserPreferencesInput), markCompleted: true } as UserPreferencesInput)
      : undefined,
  send: (prefs) => callMutation('userPreferences.set', prefs),
};

export const pendingDisclosure: PendingRecord<{ disclosureType: 'ai_first_launch' }> = {
  key: KEY_AI_DISCLOSURE_PENDING,
  logPrefix: '[ai-disclosure]',
  parse: () => ({ disclosureType: 'ai_first_launch' }),
  send: (input) => callMutation('compliance.acknowledgeAIDisclosure', input),
};

/** Every pending record, sent again one after the other (once per start). */
export async function retryAllPending(): Promise<void> {
  await retryPending(pendingDisclosure);
  await retryPending(pendingIdentity);
  await retryPending(pendingPreferences);
}

let retriedThisRun = false;

/** The start-up retry, once per page load whoever asks. */
export function retryPendingAtStart(): void {
  if (retriedThisRun) return;
  retriedThisRun = true;
  void retryAllPending();
}
