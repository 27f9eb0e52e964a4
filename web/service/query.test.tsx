import { act, renderHook, waitFor } from '@testing-library/react';
import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setServiceClientForTests } from './client';
import { createQueryClient, invalidateProcedure, procedureKey, procedureQueryOptions, useProcedureMutation, useProcedureQuery } from './query';

let client: QueryClient;
let requests: string[];
let fail: boolean;

function wrapper({ children }: { children: ReactNode }) {
  return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
}

beforeEach(() => {
  client = createQueryClient();
  requests = [];
  fail = false;
  setServiceClientForTests(null);
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string) => {
      const path = decodeURIComponent(new URL(url).pathname.replace('/api/trpc/', ''));
      requests.push(path);
      const body = path.split(',').map(() =>
        fail ? { error: { json: { code: -32603, message: 'en panne' } } } : { result: { data: { json: { n: requests.length } } } },
      );
      return new Response(JSON.stringify(body), { status: fail ? 500 : 200 });
    }),
  );
});

afterEach(() => {
  client.clear();
  vi.unstubAllGlobals();
});

describe('cache options', () => {
  it("lets the caller add or override options over the procedure's own", () => {
    const own = procedureQueryOptions('zones.list', undefined);
    expect(procedureQueryOptions('zones.list', undefined, { enabled: false, retry: 2 })).toMatchObject({ enabled: false, retry: 2, staleTime: own.staleTime });
  });
});

describe('hooks', () => {
  it('retries a failed query once, and never a mutation', async () => {
    fail = true;
    const query = renderHook(() => useProcedureQuery('businessProfile.get', undefined, { retryDelay: 1 }), { wrapper });
    await waitFor(() => expect(query.result.current.isError).toBe(true));
    expect(requests.filter((p) => p === 'businessProfile.get')).toHaveLength(2);
    expect(query.result.current.error?.message).toBe('en panne');

    // A procedure's own options win over the defaults: the zone list is never retried.
    const zones = renderHook(() => useProcedureQuery('zones.list', undefined, { retryDelay: 1 }), { wrapper });
    await waitFor(() => expect(zones.result.current.isError).toBe(true));
    expect(requests.filter((p) => p === 'zones.list')).toHaveLength(1);

    const mutation = renderHook(() => useProcedureMutation('zones.sync'), { wrapper });
    await act(async () => {
      await mutation.result.current.mutateAsync({ id: 'z', command: 'play' }).catch(() => undefined);
    });
    expect(requests.filter((p) => p === 'zones.sync')).toHaveLength(1);
  });

  it('keeps a result fresh, and fetches shown queries again when invalidated (by path or path + input)', async () => {
    const a = renderHook(() => useProcedureQuery('salons.byId', { id: 'a' }), { wrapper });
    const b = renderHook(() => useProcedureQuery('salons.byId', { id: 'b' }), { wrapper });
    await waitFor(() => expect(a.result.current.isSuccess && b.result.current.isSuccess).toBe(true));
    expect(requests).toEqual(['salons.byId,salons.byId']);

    renderHook(() => useProcedureQuery('salons.byId', { id: 'a' }), { wrapper }); // fresh: no request
    await new Promise((r) => setTimeout(r, 20));
    expect(requests).toHaveLength(1);

    await act(() => invalidateProcedure('salons.byId', { id: 'a' }, client));
    expect(requests).toHaveLength(2);
    expect(client.getQueryState(procedureKey('salons.byId', { id: 'b' }))?.isInvalidated).toBe(false);

    await act(() => invalidateProcedure('salons.byId', undefined, client));
    await waitFor(() => expect(requests).toHaveLength(3));
    expect(requests[2]).toBe('salons.byId,salons.byId');
  });
});
