// Authentication: the signed-in user and session, read through `useAuth`.
//
// Guest mode (no identity service configured, or APP_BYPASS_AUTH=true): a fixed
// guest user is signed in from the first render and carries the guest token.
// Otherwise sessions belong to the identity service (Supabase); passwords are
// checked by the vendor's service, which hands back that service's tokens.
import { createContext, useCallback, useContext, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { Session as SupabaseSession, SupabaseClient } from '@supabase/supabase-js';
import { getDeviceSeed } from '@/shared/device';
import { isDesktopScheme } from '@/shared/platform';
import { publishSignedOut } from '@/shared/session-events';
import { postCheckEmail, postForgotPassword, postLogin, postMarkPasswordSet } from '@/service/endpoints';
import { assertAuthConfiguration, isBypassAuth } from './mode';
import { getQueryClient } from '@/service/query';
import { beginSessionLookup, GUEST_TOKEN, markSessionReady, setAccessToken } from '@/service/session-token';
import { getSupabase } from './supabase';

export interface AuthUser {
  id: string;
  email?: string | null;
  app_metadata?: { role?: string; [member: string]: unknown };
  isGuest?: boolean;
  isAdmin?: boolean;
  [member: string]: unknown;
}

export interface AuthSession {
  user: AuthUser;
  access_token: string;
  refresh_token?: string;
  [member: string]: unknown;
}

export const GUEST_USER: AuthUser = Object.freeze({ id: 'guest-mode', email: 'invite@tunevara.local', isGuest: true });
export const GUEST_SESSION: AuthSession = Object.freeze({ user: GUEST_USER, access_token: GUEST_TOKEN });

export interface CheckEmailResult {
  status: string | null;
  error?: string;
  [member: string]: unknown;
}

export interface SignInResult {
  ok?: boolean;
  jwt?: string;
  userId?: string;
  error?: string;
  code?: string;
}

export interface OperationResult {
  ok?: boolean;
  error?: string;
}

export interface AuthContextValue {
  user: AuthUser | null;
  session: AuthSession | null;
  loading: boolean;
  /** Why sessions are unavailable (the identity client could not load), else null. */
  error: string | null;
  isAuthenticated: boolean;
  isGuest: boolean;
  bypassAuth: boolean;
  checkEmail(email: string, turnstileToken: string): Promise<CheckEmailResult>;
  signInWithPassword(
    email: string,
    password: string,
    turnstileToken: string,
    fingerprintHints?: Record<string, unknown>,
  ): Promise<SignInResult>;
  signInWithGoogle(): Promise<OperationResult>;
  resetPasswordForEmail(email: string, turnstileToken: string): Promise<OperationResult>;
  updatePassword(password: string): Promise<OperationResult>;
  signOut(): Promise<void>;
}

const AuthContext = createContext<AuthContextValue | null>(null);

export const NETWORK_ERROR = 'Erreur réseau';
export const SERVER_ERROR = 'Erreur serveur';
export const LOGIN_FALLBACK_ERROR = 'Email ou mot de passe incorrect';
export const IDENTITY_UNAVAILABLE_ERROR =
  "Le service de connexion n'a pas pu se charger. Vérifiez votre connexion internet, puis réessayez.";

function answerError(body: Record<string, unknown> | null): string | undefined {
  const error = body?.error;
  return typeof error === 'string' && error !== '' ? error : undefined;
}

const UNAVAILABLE = Symbol('identity client unavailable');

/** The identity client; UNAVAILABLE when it cannot be loaded (a later call tries again). */
async function identityClient(): Promise<SupabaseClient | null | typeof UNAVAILABLE> {
  try {
    return await getSupabase();
  } catch (failure) {
    console.warn('[AuthContext] identity client unavailable', failure);
    return UNAVAILABLE;
  }
}

function fromSupabase(session: SupabaseSession | null): AuthSession | null {
  if (!session) return null;
  return session as unknown as AuthSession;
}

export function AuthProvider({ children }: { children: ReactNode }) {
  // A production page without an identity service stops here (error boundary).
  assertAuthConfiguration();

  const bypassAuth = isBypassAuth();
  const [state, setState] = useState<{ user: AuthUser | null; session: AuthSession | null; loading: boolean }>(() =>
    bypassAuth ? { user: GUEST_USER, session: GUEST_SESSION, loading: false } : { user: null, session: null, loading: true },
  );
  const [error, setError] = useState<string | null>(null);
  const sessionRef = useRef<AuthSession | null>(state.session);
  const userIdRef = useRef<string | null | undefined>(bypassAuth ? GUEST_USER.id : undefined);
  // Whether the identity client's session changes are followed (its first load succeeded).
  const following = useRef(false);

  // Before any request of the first render leaves (batches leave on a later tick):
  // the guest token, or a pending lookup that batches wait for.
  useLayoutEffect(() => {
    if (bypassAuth) setAccessToken(GUEST_TOKEN);
    else beginSessionLookup();
  }, [bypassAuth]);

  const applySession = useCallback((session: AuthSession | null) => {
    sessionRef.current = session;
    setAccessToken(session?.access_token ?? null);
    markSessionReady();
    const nextUserId = session?.user?.id ?? null;
    // Another account (or none): cached answers of the previous one must not show.
    if (userIdRef.current !== undefined && userIdRef.current !== nextUserId) void getQueryClient().resetQueries();
    userIdRef.current = nextUserId;
    setState({ session, user: session?.user ?? null, loading: false });
  }, []);

  useEffect(() => {
    void getDeviceSeed().catch(() => undefined);
  }, []);

  useEffect(() => {
    if (bypassAuth) return;
    let active = true;
    let unsubscribe: (() => void) | null = null;
    getSupabase()
      .then((supabase) => {
        if (!active) return;
        if (!supabase) {
          applySession(null);
          return;
        }
        const { data } = supabase.auth.onAuthStateChange((_event, session) => {
          if (active) applySession(fromSupabase(session));
        });
        following.current = true;
        unsubscribe = () => {
          following.current = false;
          data.subscription.unsubscribe();
        };
        supabase.auth
          .getSession()
          .then(({ data: current }) => {
            if (active) applySession(fromSupabase(current.session));
          })
          .catch(() => {
            if (active) applySession(null);
          });
      })
      .catch((failure: unknown) => {
        // The identity client could not load: no session, the sign-in screen says why.
        if (!active) return;
        console.warn('[AuthContext] identity client unavailable', failure);
        setError(IDENTITY_UNAVAILABLE_ERROR);
        applySession(null);
      });
    return () => {
      active = false;
      unsubscribe?.();
    };
  }, [bypassAuth, applySession]);

  const checkEmail = useCallback(
    async (email: string, turnstileToken: string): Promise<CheckEmailResult> => {
      if (bypassAuth) return { status: 'has_password' };
      try {
        const answer = await postCheckEmail(email, turnstileToken);
        if (answer.ok) return { status: null, ...(answer.body ?? {}) } as CheckEmailResult;
        return { status: null, error: answerError(answer.body) ?? SERVER_ERROR };
      } catch {
        return { status: null, error: NETWORK_ERROR };
      }
    },
    [bypassAuth],
  );

  const signInWithPassword = useCallback(
    async (
      email: string,
      password: string,
      turnstileToken: string,
      fingerprintHints?: Record<string, unknown>,
    ): Promise<SignInResult> => {
      if (bypassAuth) {
        applySession(GUEST_SESSION);
        return { ok: true };
      }
      let answer;
      try {
        answer = await postLogin(email, password, turnstileToken, fingerprintHints);
      } catch {
        return { error: NETWORK_ERROR };
      }
      if (!answer.ok) {
        const error = answerError(answer.body);
        return { error: error ?? LOGIN_FALLBACK_ERROR, code: error };
      }
      const jwt = typeof answer.body?.jwt === 'string' ? answer.body.jwt : '';
      const refreshToken = typeof answer.body?.refreshToken === 'string' ? answer.body.refreshToken : '';
      const userId = typeof answer.body?.userId === 'string' ? answer.body.userId : undefined;
      const supabase = await identityClient();
      if (!supabase) return { error: SERVER_ERROR };
      if (supabase === UNAVAILABLE) return { error: IDENTITY_UNAVAILABLE_ERROR };
      try {
        const { data, error } = await supabase.auth.setSession({ access_token: jwt, refresh_token: refreshToken });
        if (error) return { error: `Connexion impossible : ${error.message}` };
        // Loaded only now (its first load failed): nothing follows its changes yet.
        if (!following.current) {
          setError(null);
          applySession(fromSupabase(data?.session ?? null));
        }
      } catch {
        return { error: NETWORK_ERROR };
      }
      return { ok: true, jwt, userId };
    },
    [bypassAuth, applySession],
  );

  const signInWithGoogle = useCallback(async (): Promise<OperationResult> => {
    if (bypassAuth) return { ok: true };
    if (isDesktopScheme()) {
      return {
        error: "La connexion Google n'est pas disponible dans l'application de bureau. Utilisez votre email professionnel.",
      };
    }
    const supabase = await identityClient();
    if (!supabase) return { error: SERVER_ERROR };
    if (supabase === UNAVAILABLE) return { error: IDENTITY_UNAVAILABLE_ERROR };
    try {
      const { error } = await supabase.auth.signInWithOAuth({
        provider: 'google',
        options: { redirectTo: `${window.location.origin}/auth/callback` },
      });
      return error ? { error: error.message } : { ok: true };
    } catch {
      return { error: NETWORK_ERROR };
    }
  }, [bypassAuth]);

  const resetPasswordForEmail = useCallback(
    async (email: string, turnstileToken: string): Promise<OperationResult> => {
      if (bypassAuth) return { ok: true };
      try {
        const answer = await postForgotPassword(email, turnstileToken);
        if (answer.ok) return { ok: true };
        return { error: answerError(answer.body) ?? SERVER_ERROR };
      } catch {
        return { error: NETWORK_ERROR };
      }
    },
    [bypassAuth],
  );

  const updatePassword = useCallback(
    async (password: string): Promise<OperationResult> => {
      if (bypassAuth) return { ok: true };
      const supabase = await identityClient();
      if (!supabase) return { error: SERVER_ERROR };
      if (supabase === UNAVAILABLE) return { error: IDENTITY_UNAVAILABLE_ERROR };
      try {
        const { error } = await supabase.auth.updateUser({ password });
        if (error) return { error: error.message };
      } catch (error) {
        return { error: error instanceof Error ? error.message : NETWORK_ERROR };
      }
      try {
        const { data } = await supabase.auth.getSession();
        const token = data.session?.access_token ?? sessionRef.current?.access_token ?? '';
        const response = await postMarkPasswordSet(token);
        if (!response.ok) console.warn('[AuthContext] mark-password-set failed', response.status);
      } catch (error) {
        console.warn('[AuthContext] mark-password-set failed', error);
      }
      return { ok: true };
    },
    [bypassAuth],
  );

  const signOut = useCallback(async (): Promise<void> => {
    if (bypassAuth) return;
    // The player and interface stores reset themselves and forget their keys.
    publishSignedOut();
    try {
      const supabase = await getSupabase();
      const result = await supabase?.auth.signOut();
      // The service refused or could not be reached: at least forget the session here.
      if (result?.error) await supabase?.auth.signOut({ scope: 'local' });
    } catch (error) {
      console.warn('[AuthContext] sign-out failed', error);
    }
    applySession(null);
  }, [bypassAuth, applySession]);

  const value = useMemo<AuthContextValue>(
    () => ({
      user: state.user,
      session: state.session,
      loading: state.loading,
      error,
      isAuthenticated: state.user !== null,
      isGuest: state.user?.isGuest === true,
      bypassAuth,
      checkEmail,
      signInWithPassword,
      signInWithGoogle,
      resetPasswordForEmail,
      updatePassword,
      signOut,
    }),
    [state, error, bypassAuth, checkEmail, signInWithPassword, signInWithGoogle, resetPasswordForEmail, updatePassword, signOut],
  );

  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}

/** The authentication state, or null outside the provider. */
export function useOptionalAuth(): AuthContextValue | null {
  return useContext(AuthContext);
}

export function useAuth(): AuthContextValue {
  const value = useContext(AuthContext);
  if (!value) throw new Error('useAuth must be inside AuthProvider');
  return value;
}
