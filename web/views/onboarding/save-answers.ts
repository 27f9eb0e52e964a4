// Saving the onboarding's answers: locally first (the onboarding record and the
// business profile), then the service's preferences (kept pending until it
// records them) and the generation of the shop's playlists. Nothing here waits
// for the service longer than the time-out.
import { toast } from '@/shared/ui/toast';
import { callMutation, errorMessage, type GeneratedPlaylist } from '@/service';
import { pendingPreferences, sendPending } from '@/account/establishment/pending-sync';
import { withTimeout } from '@/service/with-timeout';
import { markOnboarded, useBusinessStore } from '@/library';
import { capture } from '@/telemetry';
import { finalAnswers, preferencesInput, type OnboardingAnswers } from './answers';

/** The longest the onboarding waits for the generated playlists. */
export const GENERATION_TIMEOUT_MS = 12_000;

export const PREFERENCES_PENDING_TOAST = 'Préférences sauvegardées localement. Synchronisation serveur en attente.';

export interface Generation {
  playlists: GeneratedPlaylist[];
  failed: boolean;
}

function validPlaylists(raw: unknown): GeneratedPlaylist[] {
  const list = (raw as { playlists?: unknown } | null)?.playlists;
  if (!Array.isArray(list)) return [];
  return list.filter(
    (p): p is GeneratedPlaylist =>
      typeof p === 'object' && p !== null && typeof (p as GeneratedPlaylist).id === 'string' && Array.isArray((p as GeneratedPlaylist).trackIds),
  );
}

function saveLocally(answers: OnboardingAnswers): void {
  const f = finalAnswers(answers);
  markOnboarded({ businessType: f.businessType, moods: f.moods, completedAt: Date.now() });
  const business = useBusinessStore.getState();
  business.setOnboardingData({ ...f, sourceMetadata: { ...answers.sourceMetadata } });
  business.setBusinessProfile({ type: f.businessType, moods: f.moods });
}

/** Saves the answers; resolves with the generated playlists (or the failure) within the time-out. */
export function saveAnswers(answers: OnboardingAnswers): Promise<Generation> {
  saveLocally(answers);

  // Both requests leave in the same batch, the preferences first, so the
  // service generates from the answers it has just recorded.
  void sendPending(pendingPreferences, preferencesInput(answers)).then(({ outcome, error }) => {
    if (outcome === 'sent') return;
    capture('user_preferences_sync_failed', { error: errorMessage(error) });
    toast.error(PREFERENCES_PENDING_TOAST);
  });

  return withTimeout(
    Promise.resolve().then(() => callMutation('playlists.generateMadeForYou', undefined)),
    GENERATION_TIMEOUT_MS,
  ).then(
    (answer) => ({ playlists: validPlaylists(answer), failed: false }),
    (error: unknown) => {
      capture('made_for_you_generation_failed', { error: errorMessage(error) });
      return { playlists: [], failed: true };
    },
  );
}
