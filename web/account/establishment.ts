import { useOptionalAuth } from './AuthProvider';
import { useProcedureQuery } from '@/service/query';
import type { Identifier } from '@/service/procedures';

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
  const auth = useOptionalAuth();
  // Only a signed-in account (the guest included) has an establishment.
  const query = useProcedureQuery('salons.mineCurrent', undefined, { enabled: auth ? auth.user !== null : true });
  return {
    salonId: (query.isSuccess && query.data?.salonId) || null,
    businessProfileId: (query.isSuccess && query.data?.businessProfileId) || null,
    isLoading: query.isLoading,
  };
}
