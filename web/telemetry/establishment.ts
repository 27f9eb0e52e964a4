import { useProcedureQuery } from '@/account/query';
import type { Identifier } from '@/account/procedures';

export interface CurrentEstablishment {
  salonId: Identifier | null;
  businessProfileId: Identifier | null;
  isLoading: boolean;
}

/**
 * The establishment of the signed-in account (none until the answer arrives).
 * Fresh for 5 minutes, retried once, not fetched again on window focus.
 */
export function useCurrentEstablishment(): CurrentEstablishment {
  const query = useProcedureQuery('salons.mineCurrent', undefined);
  return {
    salonId: query.data?.salonId ?? null,
    businessProfileId: query.data?.businessProfileId ?? null,
    isLoading: query.isLoading,
  };
}
