// Sends the establishment identity, keeping it pending when the service does
// not take it, and tells the user what became of it.
import { toast } from '@/shared/ui/toast';
import { pendingIdentity, sendPending, type SyncOutcome } from '@/account/establishment/pending-sync';
import { errorMessage, trpc, type EstablishmentIdentity } from '@/service';
import { capture } from '@/telemetry';

export const IDENTITY_PENDING_TOAST = 'Identité sauvegardée localement. Synchronisation serveur en attente.';

export async function submitIdentity(identity: EstablishmentIdentity): Promise<SyncOutcome> {
  const { outcome, error } = await sendPending(pendingIdentity, identity);
  if (outcome === 'sent') {
    void trpc.businessProfile.get.invalidate();
    return outcome;
  }
  capture('establishment_identity_sync_failed', { error: errorMessage(error) });
  if (outcome === 'kept') toast.error(IDENTITY_PENDING_TOAST);
  else toast.error(`Identité refusée par le service : ${errorMessage(error)}`);
  return outcome;
}
