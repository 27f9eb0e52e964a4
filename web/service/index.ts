// Public face of the service client: typed procedure callers, the query cache,
// the plain endpoints and the bearer token each request carries.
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
export { GUEST_TOKEN, getAccessToken } from './session-token';
