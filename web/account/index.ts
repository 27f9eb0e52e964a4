// Public face of the account room: authentication, its guard and the establishment of the signed-in account.
export {
  AuthProvider,
  useAuth,
  useOptionalAuth,
  GUEST_USER,
  GUEST_SESSION,
  type AuthUser,
  type AuthSession,
  type AuthContextValue,
  type SignInResult,
  type OperationResult,
  type CheckEmailResult,
} from './AuthProvider';
export { RequireAuth } from './RequireAuth';
export { isBypassAuth, isProductionOrigin } from './mode';
export { useCurrentEstablishment, type CurrentEstablishment } from './establishment';
