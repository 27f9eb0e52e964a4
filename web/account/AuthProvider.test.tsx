import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const supabase = vi.hoisted(() => ({
  configured: true,
  /** The identity client fails to load (its chunk, say). */
  broken: false,
  session: null as unknown,
  listener: null as ((event: string, session: unknown) => void) | null,
  setSession: vi.fn(),
  signOut: vi.fn(async () => ({ error: null })),
  updateUser: vi.fn(async () => ({ error: null as { message: string } | null })),
}));

vi.mock('./supabase', () => ({
  isSupabaseConfigured: () => supabase.configured,
  getSupabase: async () => {
    if (supabase.broken) throw new Error('Failed to fetch dynamically imported module');
    return supabase.configured
      ? {
          auth: {
            getSession: async () => ({ data: { session: supabase.session } }),
            onAuthStateChange: (cb: (event: string, session: unknown) => void) => {
              supabase.listener = cb;
              return { data: { subscription: { unsubscribe: () => (supabase.listener = null) } } };
            },
            setSession: supabase.setSession,
            signOut: supabase.signOut,
            updateUser: supabase.updateUser,
          },
        }
      : null;
  },
}));

import { setConfigForTests } from '@/shared/config';
import { AuthProvider, useAuth } from './AuthProvider';
import { getAccessToken, whenSessionReady } from '@/service/session-token';
import { resetDeviceIdentityForTests } from '@/shared/device';

let answers: (Response | Error)[];
let posted: { url: string; init: RequestInit }[];

function wrapper({ children }: { children: ReactNode }) {
  return <AuthProvider>{children}</AuthProvider>;
}

beforeEach(() => {
  supabase.configured = true;
  supabase.broken = false;
  supabase.session = null;
  supabase.setSession.mockReset().mockImplementation(async ({ access_token }: { access_token: string }) => {
    supabase.listener?.('SIGNED_IN', { access_token, user: { id: 'u1', email: 'a@b.fr' } });
    return { error: null };
  });
  setConfigForTests({ bypassAuth: '', supabaseUrl: 'http://127.0.0.1:9', supabaseAnonKey: 'k' });
  answers = [];
  posted = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      posted.push({ url, init });
      const next = answers.shift() ?? new Response('{}', { status: 200 });
      if (next instanceof Error) throw next;
      return next;
    }),
  );
  localStorage.clear();
  resetDeviceIdentityForTests();
});

afterEach(() => {
  vi.unstubAllGlobals();
  setConfigForTests(null);
});

const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status });

describe('signInWithPassword', () => {
  it.each([
    { name: 'a refusal with its error', answer: json(401, { error: 'Compte suspendu' }), result: { error: 'Compte suspendu', code: 'Compte suspendu' } },
    { name: 'a refusal without error', answer: json(500, {}), result: { error: 'Email ou mot de passe incorrect', code: undefined } },
    { name: 'an account without password', answer: json(403, { error: 'no_password' }), result: { error: 'no_password', code: 'no_password' } },
    { name: 'a transport failure', answer: new TypeError('Failed to fetch'), result: { error: 'Erreur réseau' } },
  ])('answers $name', async ({ answer, result }) => {
    const { result: auth } = renderHook(() => useAuth(), { wrapper });
    await waitFor(() => expect(auth.current.loading).toBe(false));
    answers.push(answer);
    let outcome: unknown;
    await act(async () => {
      outcome = await auth.current.signInWithPassword('a@b.fr', 'secret', 'tok');
    });
    expect(outcome).toEqual(result);
    expect(auth.current.user).toBeNull();
  });

  it('hands the tokens to the identity service; the session then carries the access token', async () => {
    const { result: auth } = renderHook(() => useAuth(), { wrapper });
    await waitFor(() => expect(auth.current.loading).toBe(false));
    answers.push(json(200, { jwt: 'jwt-1', refreshToken: 'r-1', userId: 'u1' }));
    let outcome: unknown;
    await act(async () => {
      outcome = await auth.current.signInWithPassword('a@b.fr', 'secret', 'tok');
    });
    expect(outcome).toEqual({ ok: true, jwt: 'jwt-1', userId: 'u1' });
    expect(supabase.setSession).toHaveBeenCalledWith({ access_token: 'jwt-1', refresh_token: 'r-1' });
    expect(auth.current.user?.email).toBe('a@b.fr');
    expect(getAccessToken()).toBe('jwt-1');
    const request = posted.find((p) => p.url.endsWith('/api/auth/login'))!;
    expect(JSON.parse(String(request.init.body))).toEqual({ email: 'a@b.fr', password: 'secret', turnstileToken: 'tok' });
    expect((request.init.headers as Record<string, string>)['X-Device-Seed']).toBe(localStorage.getItem('tunevara:device-seed-v1'));
  });
});

describe('other operations', () => {
  it('maps reset, check and password answers to their results', async () => {
    const { result: auth } = renderHook(() => useAuth(), { wrapper });
    await waitFor(() => expect(auth.current.loading).toBe(false));
    answers.push(json(400, {}), new TypeError('offline'), json(200, { status: 'has_password' }), json(502, {}));
    await act(async () => {
      expect(await auth.current.resetPasswordForEmail('a@b.fr', 't')).toEqual({ error: 'Erreur serveur' });
      expect(await auth.current.resetPasswordForEmail('a@b.fr', 't')).toEqual({ error: 'Erreur réseau' });
      expect(await auth.current.checkEmail('a@b.fr', 't')).toEqual({ status: 'has_password' });
      expect(await auth.current.checkEmail('a@b.fr', 't')).toEqual({ status: null, error: 'Erreur serveur' });
    });
  });

  it('reports a refused password update with the service message, and ignores a failed mark-password-set', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    supabase.session = { access_token: 'jwt-9', user: { id: 'u9' } };
    const { result: auth } = renderHook(() => useAuth(), { wrapper });
    await waitFor(() => expect(auth.current.user?.id).toBe('u9'));
    supabase.updateUser.mockResolvedValueOnce({ error: { message: 'Mot de passe trop faible' } });
    await act(async () => {
      expect(await auth.current.updatePassword('abcdefgh')).toEqual({ error: 'Mot de passe trop faible' });
    });
    answers.push(json(500, {}));
    await act(async () => {
      expect(await auth.current.updatePassword('abcdefgh')).toEqual({ ok: true });
    });
    expect(warn).toHaveBeenCalledWith('[AuthContext] mark-password-set failed', 500);
    warn.mockRestore();
  });
});

describe('guest mode', () => {
  it('signs the guest in at once with the guest token; operations succeed without a request', async () => {
    supabase.configured = false;
    const { result: auth } = renderHook(() => useAuth(), { wrapper });
    expect(auth.current).toMatchObject({ loading: false, isGuest: true, bypassAuth: true, isAuthenticated: true });
    expect(auth.current.session?.access_token).toBe('anon-bearer');
    expect(getAccessToken()).toBe('anon-bearer');
    await act(async () => {
      expect(await auth.current.checkEmail('a@b.fr', '')).toEqual({ status: 'has_password' });
      expect(await auth.current.resetPasswordForEmail('a@b.fr', 'bypass')).toEqual({ ok: true });
      expect(await auth.current.updatePassword('x')).toEqual({ ok: true });
      await auth.current.signOut();
    });
    expect(auth.current.user?.id).toBe('guest-mode');
    expect(posted).toEqual([]);
  });

  it('fails outside the provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => renderHook(() => useAuth())).toThrow('useAuth must be inside AuthProvider');
  });
});

describe('identity client that cannot load', () => {
  it('ends the loading state with a French error; batches stop waiting; sign-in says why', async () => {
    supabase.broken = true;
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { result: auth } = renderHook(() => useAuth(), { wrapper });
    await waitFor(() => expect(auth.current.loading).toBe(false));
    expect(auth.current.user).toBeNull();
    expect(auth.current.error).toBe("Le service de connexion n'a pas pu se charger. Vérifiez votre connexion internet, puis réessayez.");
    const waited = await Promise.race([whenSessionReady().then(() => 'ready'), new Promise((r) => setTimeout(() => r('waiting'), 100))]);
    expect(waited).toBe('ready');

    answers = [json(200, { jwt: 'jwt-1', refreshToken: 'r-1', userId: 'u1' })];
    await act(async () => {
      expect(await auth.current.signInWithPassword('a@b.fr', 'pw', 'tok')).toEqual({ error: auth.current.error });
    });
    warn.mockRestore();
  });
});

