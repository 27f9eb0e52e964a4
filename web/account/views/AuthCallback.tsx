import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { useAuth } from '../AuthProvider';
import { returnedAuthError } from '../supabase';
import { AuthCard, Spinner } from './AuthLayout';

/** `/auth/callback`: the return of an outside sign-in. */
export default function AuthCallback() {
  const { loading, user } = useAuth();
  const navigate = useNavigate();
  const [authError] = useState(returnedAuthError);
  useEffect(() => {
    if (loading) return;
    if (user) navigate('/', { replace: true });
    else navigate('/login', { replace: true, state: authError ? { authError } : null });
  }, [loading, user, navigate, authError]);
  return (
    <AuthCard>
      <p className="auth-pending" role="status">
        <Spinner /> Connexion en cours…
      </p>
    </AuthCard>
  );
}
