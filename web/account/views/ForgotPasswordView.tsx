import { Send } from 'lucide-react';
import { useRef, useState, type FormEvent } from 'react';
import { Link } from 'react-router';
import { useAuth } from '../AuthProvider';
import { ChallengeWidget, type ChallengeHandle } from '../Turnstile';
import { AuthAlert, AuthCard, EmailField, Spinner } from './AuthLayout';

export default function ForgotPasswordView() {
  const auth = useAuth();
  const [email, setEmail] = useState('');
  const [token, setToken] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [sentTo, setSentTo] = useState<string | null>(null);
  const challenge = useRef<ChallengeHandle>(null);

  const disabled = busy || !email.trim() || (!auth.bypassAuth && !token);

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (disabled) return;
    const address = email.toLowerCase().trim();
    setBusy(true);
    setError(null);
    try {
      const result = await auth.resetPasswordForEmail(address, auth.bypassAuth ? 'bypass' : (token ?? ''));
      if (result.error) setError(result.error);
      else setSentTo(address);
    } finally {
      challenge.current?.reset();
      setToken(null);
      setBusy(false);
    }
  }

  if (sentTo !== null) {
    return (
      <AuthCard>
        <div className="auth-sent">
          <h1 className="auth-title">Email envoyé</h1>
          <p>
            Si un compte existe pour <strong>{sentTo}</strong>, vous recevrez un lien de réinitialisation dans quelques
            minutes.
          </p>
          <p className="auth-muted">Pensez à vérifier vos spams.</p>
          <Link className="auth-link" to="/login">
            Retour à la connexion
          </Link>
        </div>
      </AuthCard>
    );
  }

  return (
    <AuthCard>
      <h1 className="auth-title">Mot de passe oublié</h1>
      <p className="auth-subtitle">Entrez votre email pour recevoir un lien de réinitialisation.</p>
      <form className="auth-form" onSubmit={(e) => void submit(e)} noValidate>
        <EmailField
          id="forgot-email"
          value={email}
          onChange={(value) => {
            setEmail(value);
            setError(null);
          }}
        />
        {!auth.bypassAuth && <ChallengeWidget ref={challenge} theme="light" onToken={setToken} />}
        {error && <AuthAlert>{error}</AuthAlert>}
        <button type="submit" className="auth-button" disabled={disabled}>
          {busy ? (
            <>
              <Spinner /> Envoi…
            </>
          ) : (
            <>
              <Send size={16} aria-hidden="true" /> Envoyer le lien
            </>
          )}
        </button>
      </form>
      <Link className="auth-link auth-back" to="/login">
        Retour à la connexion
      </Link>
    </AuthCard>
  );
}
