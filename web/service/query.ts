// The query cache of server state: one QueryClient for the application with the
// service's defaults (fresh 30 s, one retry for queries, none for mutations),
// hooks that call procedures through it, and invalidation by path or path+input.
import {
  QueryClient,
  useMutation,
  useQuery,
  type UseMutationOptions,
  type UseMutationResult,
  type UseQueryOptions,
  type UseQueryResult,
} from '@tanstack/react-query';
import { callMutation, callQuery } from './client';
import {
  PROCEDURES,
  QUERY_CLIENT_DEFAULTS,
  type MutationPath,
  type ProcedureInput,
  type ProcedureOutput,
  type QueryPath,
} from './procedures';

export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { ...QUERY_CLIENT_DEFAULTS.queries },
      mutations: { ...QUERY_CLIENT_DEFAULTS.mutations },
    },
  });
}

let shared: QueryClient | null = null;

/** The application's query cache (created on first use). */
export function getQueryClient(): QueryClient {
  if (!shared) shared = createQueryClient();
  return shared;
}

/** Cache key of a procedure call: the path, then the input when there is one. */
export function procedureKey(path: string, input?: unknown): readonly unknown[] {
  return input === undefined ? [path] : [path, input];
}

export type ProcedureQueryOptions<P extends QueryPath> = Omit<
  UseQueryOptions<ProcedureOutput<P>, Error, ProcedureOutput<P>, readonly unknown[]>,
  'queryKey' | 'queryFn'
>;

export function procedureQueryOptions<P extends QueryPath>(
  path: P,
  input: ProcedureInput<P>,
  options?: ProcedureQueryOptions<P>,
): UseQueryOptions<ProcedureOutput<P>, Error, ProcedureOutput<P>, readonly unknown[]> {
  return {
    ...(PROCEDURES[path].query ?? {}),
    ...(options ?? {}),
    queryKey: procedureKey(path, input),
    queryFn: ({ signal }) => callQuery(path, input, { signal }),
  };
}

/** Subscribes a component to a query procedure. */
export function useProcedureQuery<P extends QueryPath>(
  path: P,
  input: ProcedureInput<P>,
  options?: ProcedureQueryOptions<P>,
): UseQueryResult<ProcedureOutput<P>, Error> {
  return useQuery(procedureQueryOptions(path, input, options));
}

export type ProcedureMutationOptions<P extends MutationPath> = Omit<
  UseMutationOptions<ProcedureOutput<P>, Error, ProcedureInput<P>>,
  'mutationFn'
>;

/** A mutation procedure: `mutate` (callbacks) or `mutateAsync` (awaitable). */
export function useProcedureMutation<P extends MutationPath>(
  path: P,
  options?: ProcedureMutationOptions<P>,
): UseMutationResult<ProcedureOutput<P>, Error, ProcedureInput<P>> {
  return useMutation({
    ...(options ?? {}),
    mutationKey: [path],
    mutationFn: (input: ProcedureInput<P>) => callMutation(path, input),
  });
}

/**
 * Marks cached results stale: every input of a path, or one path+input.
 * Queries a screen is showing are fetched again.
 */
export function invalidateProcedure(path: QueryPath, input?: unknown, client: QueryClient = getQueryClient()): Promise<void> {
  if (input !== undefined) {
    return client.invalidateQueries({ queryKey: procedureKey(path, input), exact: true });
  }
  return client.invalidateQueries({ queryKey: [path] });
}
