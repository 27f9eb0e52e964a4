// Public face of the account room: service client, authentication, device identity.
export { AuthProvider, useAuth } from './AuthProvider';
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
export { getAccessToken } from './session-token';
export { getDeviceSeed, getDeviceFingerprint } from './device';
