import type { ReactNode } from 'react';
import { Navigate, Outlet } from 'react-router';
import { useAuth } from './AuthProvider';

/**
 * Route guard: "Chargement..." while the first session lookup runs, the sign-in
 * screen (replacing the history entry) without a user, else the guarded content
 * (its children, or the nested routes).
 */
export function RequireAuth({ children }: { children?: ReactNode }) {
  const { user, loading } = useAuth();
  if (loading) {
    return (
      <div className="auth-guard-loading" role="status" aria-live="polite">
        Chargement...
      </div>
    );
  }
  if (!user) return <Navigate to="/login" replace />;
  return <>{children ?? <Outlet />}</>;
}
