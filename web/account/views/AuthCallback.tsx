import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { useAuth } from '../AuthProvider';
import { AuthCard, Spinner } from './AuthLayout';

/** `/auth/callback`: the return of an outside sign-in. */
export default function AuthCallback() {
  const { loading, user } = useAuth();
  const navigate = useNavigate();
  useEffect(() => {
    if (loading) return;
    navigate(user ? '/' : '/login', { replace: true });
  }, [loading, user, navigate]);
  return (
    <AuthCard>
      <p className="auth-pending" role="status">
        <Spinner /> Connexion en cours…
      </p>
    </AuthCard>
  );
}
