// The procedure client: named procedures of the vendor's service over one
// endpoint, batched per kind in a zero-delay window (queries by GET, mutations
// by POST), values in the tagged-JSON envelope of superjson, and the session's
// bearer token read when each batch leaves.
import { createTRPCUntypedClient, httpBatchLink, TRPCClientError, type TRPCUntypedClient } from '@trpc/client';
import type { AnyTRPCRouter } from '@trpc/server';
import superjson from 'superjson';
import { trpcUrl } from '@/shared/config';
import { getAccessToken, whenSessionReady } from './session-token';
import type { MutationPath, ProcedureInput, ProcedureOutput, QueryPath } from './procedures';

export { TRPCClientError };

export interface ServiceClientOptions {
  /** Procedure endpoint (default: the API base followed by /api/trpc). */
  url?: string;
  /** Token source, read once per batch (default: the current session's). */
  getToken?: () => string | null;
  /** Fetch implementation (tests record requests with it). */
  fetch?: typeof fetch;
}

export type ServiceClient = TRPCUntypedClient<AnyTRPCRouter>;

export function createServiceClient(options: ServiceClientOptions = {}): ServiceClient {
  const getToken = options.getToken ?? getAccessToken;
  return createTRPCUntypedClient<AnyTRPCRouter>({
    links: [
      httpBatchLink({
        url: options.url ?? trpcUrl(),
        transformer: superjson,
        // Resolved per call, so a test or a late global fetch is honoured.
        fetch: (input, init) => (options.fetch ?? globalThis.fetch)(input, init),
        async headers() {
          if (!options.getToken) await whenSessionReady();
          const token = getToken();
          return token ? { Authorization: `Bearer ${token}` } : {};
        },
      }),
    ],
  });
}

let shared: ServiceClient | null = null;

/** The one procedure client of the application. */
export function getServiceClient(): ServiceClient {
  if (!shared) shared = createServiceClient();
  return shared;
}

/** Tests only: replace (or forget) the shared client. */
export function setServiceClientForTests(client: ServiceClient | null): void {
  shared = client;
}

export function callQuery<P extends QueryPath>(
  path: P,
  input: ProcedureInput<P>,
  opts?: { signal?: AbortSignal },
): Promise<ProcedureOutput<P>> {
  return getServiceClient().query(path, input, { signal: opts?.signal }) as Promise<ProcedureOutput<P>>;
}

export function callMutation<P extends MutationPath>(path: P, input: ProcedureInput<P>): Promise<ProcedureOutput<P>> {
  return getServiceClient().mutation(path, input) as Promise<ProcedureOutput<P>>;
}

/** The text of a failed call, for a toast or an analytics property. */
export function errorMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === 'string' ? error : String(error);
}
