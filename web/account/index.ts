// Public face of the account room: service client, authentication, device identity.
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
export { RequireAuth, OPEN_ROUTES } from './RequireAuth';
export { ServiceProvider } from './ServiceProvider';
export { trpc, type TypedService, type QueryCaller, type MutationCaller } from './trpc';
export {
  callQuery,
  callMutation,
  createServiceClient,
  getServiceClient,
  errorMessage,
  TRPCClientError,
  type ServiceClient,
} from './client';
export {
  useProcedureQuery,
  useProcedureMutation,
  invalidateProcedure,
  getQueryClient,
  createQueryClient,
  procedureKey,
} from './query';
export * from './procedures';
export * as endpoints from './endpoints';
export { getConfig, serviceSocketOrigin, trpcUrl, type ServiceConfig } from './config';
export { GUEST_TOKEN, isBypassAuth, isProductionOrigin } from './mode';
export { getAccessToken, subscribeAccessToken } from './session-token';
export { getDeviceSeed, getDeviceFingerprint } from './device';
