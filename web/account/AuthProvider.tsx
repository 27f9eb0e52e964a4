import { createContext, useContext, type ReactNode } from 'react';

export interface AuthState {
  user: { id: string; email?: string } | null;
  loading: boolean;
  isGuest: boolean;
}

const guest: AuthState = { user: null, loading: false, isGuest: true };
const AuthContext = createContext<AuthState>(guest);

export function AuthProvider({ children }: { children: ReactNode }) {
  return <AuthContext.Provider value={guest}>{children}</AuthContext.Provider>;
}

export function useAuth(): AuthState {
  return useContext(AuthContext);
}
