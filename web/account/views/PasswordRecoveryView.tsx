import { CircleCheck } from 'lucide-react';
import { useEffect, useState, type FormEvent } from 'react';
import { useNavigate } from 'react-router';
import { toast } from '@/shared/ui/toast';
import { useAuth } from '../AuthProvider';
import { AuthAlert, AuthCard, PasswordInput, Spinner } from './AuthLayout';

export type PasswordMode = 'set' | 'reset';

export const PASSWORD_TEXTS: Record<
  PasswordMode,
  { title: string; subtitle: string; button: string; successTitle: string; successText: string }
> = {
  set: {
    title: 'Créez votre mot de passe',
    subtitle: 'Définissez un mot de passe sécurisé pour accéder à votre espace Tunevara.',
    button: 'Définir mon mot de passe',
    successTitle: 'Mot de passe défini !',
    successText: 'Votre compte est maintenant activé. Vous allez être redirigé.',
  },
  reset: {
    title: 'Nouveau mot de passe',
    subtitle: 'Choisissez un nouveau mot de passe pour votre compte.',
    button: 'Réinitialiser mon mot de passe',
    successTitle: 'Mot de passe réinitialisé !',
    successText: 'Votre mot de passe a été mis à jour. Vous allez être redirigé.',
  },
};

export const MIN_PASSWORD_LENGTH = 8;

/** The first problem with a new password, or null. */
export function passwordProblem(password: string, confirmation: string): string | null {
  if (password.length < MIN_PASSWORD_LENGTH) return 'Le mot de passe doit contenir au moins 8 caractères.';
  if (password !== confirmation) return 'Les mots de passe ne correspondent pas.';
  return null;
}

export function PasswordRecoveryView({ mode }: { mode: PasswordMode }) {
  const auth = useAuth();
  const navigate = useNavigate();
  const texts = PASSWORD_TEXTS[mode];
  const [password, setPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [done, setDone] = useState(false);

  // Guest mode has no password to set: report success by itself.
  useEffect(() => {
    if (!auth.bypassAuth) return;
    const timer = setTimeout(() => setDone(true), 800);
    return () => clearTimeout(timer);
  }, [auth.bypassAuth]);

  useEffect(() => {
    if (!done) return;
    const timer = setTimeout(() => navigate('/', { replace: true }), 2000);
    return () => clearTimeout(timer);
  }, [done, navigate]);

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (busy) return;
    const problem = passwordProblem(password, confirmation);
    if (problem) {
      setError(problem);
      return;
    }
    setBusy(true);
    setError(null);
    try {
      const result = await auth.updatePassword(password);
      if (result.error) {
        setError(result.error);
        toast.error(result.error);
      } else {
        toast.success(texts.successTitle);
        setDone(true);
      }
    } finally {
      setBusy(false);
    }
  }

  if (done) {
    return (
      <AuthCard>
        <div className="auth-success" role="status">
          <CircleCheck size={40} aria-hidden="true" />
          <h1 className="auth-title">{texts.successTitle}</h1>
          <p>{texts.successText}</p>
        </div>
      </AuthCard>
    );
  }

  return (
    <AuthCard>
      <h1 className="auth-title">{texts.title}</h1>
      <p className="auth-subtitle">{texts.subtitle}</p>
      <form className="auth-form" onSubmit={(e) => void submit(e)} noValidate>
        <label className="auth-label" htmlFor="new-password">
          Nouveau mot de passe
        </label>
        <PasswordInput
          id="new-password"
          autoComplete="new-password"
          placeholder="Min. 8 caractères"
          value={password}
          onChange={(e) => setPassword(e.target.value)}
        />
        <label className="auth-label" htmlFor="confirm-password">
          Confirmer le mot de passe
        </label>
        <PasswordInput
          id="confirm-password"
          autoComplete="new-password"
          placeholder="Répétez le mot de passe"
          value={confirmation}
          onChange={(e) => setConfirmation(e.target.value)}
        />
        {error && <AuthAlert>{error}</AuthAlert>}
        <button type="submit" className="auth-button" disabled={busy}>
          {busy ? (
            <>
              <Spinner /> Enregistrement…
            </>
          ) : (
            texts.button
          )}
        </button>
      </form>
    </AuthCard>
  );
}

export default PasswordRecoveryView;
