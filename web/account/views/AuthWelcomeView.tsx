import { ArrowRight, Check } from 'lucide-react';
import { useNavigate } from 'react-router';
import { useAuth } from '../AuthProvider';
import { AuthCard } from './AuthLayout';

/** `/auth/welcome`: first visit after activation. */
export default function AuthWelcomeView() {
  const { user } = useAuth();
  const navigate = useNavigate();
  const email = user?.email && !user.isGuest ? user.email : null;
  return (
    <AuthCard>
      <h1 className="auth-title">Bienvenue sur Tunevara{'\u00a0'}!</h1>
      <p>{email ? `Votre compte ${email} est activé.` : 'Votre compte est activé.'}</p>
      <p className="auth-muted">Découvrez notre catalogue de musique professionnelle sans SACEM.</p>
      <ul className="auth-features auth-features--card">
        <li>
          <Check size={16} aria-hidden="true" /> Playlists thématiques par ambiance
        </li>
        <li>
          <Check size={16} aria-hidden="true" /> Licence B2B incluse — 0€ de frais SACEM
        </li>
      </ul>
      <button type="button" className="auth-button" onClick={() => navigate('/', { replace: true })}>
        <ArrowRight size={16} aria-hidden="true" /> Accéder à mon espace
      </button>
    </AuthCard>
  );
}
