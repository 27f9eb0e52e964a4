// Typed callers of every procedure:
//   trpc.zones.list.useQuery(undefined, { enabled })   trpc.zones.list.query()
//   trpc.zones.create.useMutation({ onSuccess })       trpc.zones.create.mutate(input)
//   trpc.salons.list.invalidate()                      trpc.salons.byId.invalidate({ id })
import type { UseMutationResult, UseQueryResult } from '@tanstack/react-query';
import { callMutation, callQuery } from './client';
import {
  PROCEDURES,
  type MutationPath,
  type ProcedureInput,
  type ProcedureOutput,
  type ProcedurePath,
  type Procedures,
  type QueryPath,
} from './procedures';
import {
  invalidateProcedure,
  useProcedureMutation,
  useProcedureQuery,
  type ProcedureMutationOptions,
  type ProcedureQueryOptions,
} from './query';

type InputArgs<P extends ProcedurePath> = Procedures[P]['input'] extends void ? [input?: undefined] : [input: ProcedureInput<P>];

export interface QueryCaller<P extends QueryPath> {
  readonly path: P;
  readonly kind: 'query';
  query(...args: InputArgs<P>): Promise<ProcedureOutput<P>>;
  useQuery(
    ...args: Procedures[P]['input'] extends void
      ? [input?: undefined, options?: ProcedureQueryOptions<P>]
      : [input: ProcedureInput<P>, options?: ProcedureQueryOptions<P>]
  ): UseQueryResult<ProcedureOutput<P>, Error>;
  /** Without input: every cached input of this procedure. */
  invalidate(input?: ProcedureInput<P>): Promise<void>;
}

export interface MutationCaller<P extends MutationPath> {
  readonly path: P;
  readonly kind: 'mutation';
  mutate(...args: InputArgs<P>): Promise<ProcedureOutput<P>>;
  useMutation(options?: ProcedureMutationOptions<P>): UseMutationResult<ProcedureOutput<P>, Error, ProcedureInput<P>>;
}

type Namespaces = ProcedurePath extends `${infer N}.${string}` ? N : never;
type Caller<P extends ProcedurePath> = P extends QueryPath ? QueryCaller<P> : P extends MutationPath ? MutationCaller<P> : never;

export type TypedService = {
  [N in Namespaces]: {
    [P in ProcedurePath as P extends `${N}.${infer V}` ? V : never]: Caller<P>;
  };
};

function buildCallers(): TypedService {
  const root: Record<string, Record<string, unknown>> = {};
  for (const path of Object.keys(PROCEDURES) as ProcedurePath[]) {
    const [ns, verb] = path.split('.') as [string, string];
    root[ns] ??= {};
    if (PROCEDURES[path].kind === 'query') {
      const p = path as QueryPath;
      root[ns][verb] = {
        path,
        kind: 'query',
        query: (input?: unknown) => callQuery(p, input as never),
        useQuery: (input?: unknown, options?: unknown) => useProcedureQuery(p, input as never, options as never),
        invalidate: (input?: unknown) => invalidateProcedure(p, input),
      };
    } else {
      const p = path as MutationPath;
      root[ns][verb] = {
        path,
        kind: 'mutation',
        mutate: (input?: unknown) => callMutation(p, input as never),
        useMutation: (options?: unknown) => useProcedureMutation(p, options as never),
      };
    }
  }
  return root as unknown as TypedService;
}

/** Typed callers of every procedure. */
export const trpc: TypedService = buildCallers();
