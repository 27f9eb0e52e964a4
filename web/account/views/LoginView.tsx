import { Check } from 'lucide-react';
import { useRef, useState, type FormEvent } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { useAuth } from '../AuthProvider';
import { ChallengeWidget, type ChallengeHandle } from '../Turnstile';
import { AuthAlert, AuthFooter, AuthLogo, EmailField, PasswordInput, Spinner } from './AuthLayout';

function SidePanel() {
  return (
    <aside className="auth-side" aria-hidden="true">
      <p className="auth-side-eyebrow">Catalogue Tunevara AI</p>
      <h2 className="auth-side-headline">
        La musique <em>enfin</em> libérée&nbsp;!
      </h2>
      <p className="auth-side-text">
        Catalogue exclusif de musique d'ambiance, généré par notre IA propriétaire. Pensé pour tous les commerces.
      </p>
      <ul className="auth-features">
        <li>
          <Check size={16} /> Droits commerciaux inclus, sans redevance à payer
        </li>
        <li>
          <Check size={16} /> 3{'\u00a0'}000+ titres exclusifs
        </li>
        <li>
          <Check size={16} /> Programmation qui évolue avec votre journée
        </li>
      </ul>
    </aside>
  );
}

function GoogleMark() {
  return (
    <svg width="18" height="18" viewBox="0 0 48 48" aria-hidden="true">
      <path fill="#FFC107" d="M43.6 20.5H42V20H24v8h11.3C33.7 32.7 29.2 36 24 36c-6.6 0-12-5.4-12-12s5.4-12 12-12c3.1 0 5.8 1.2 7.9 3.1l5.7-5.7C34 6.1 29.3 4 24 4 12.9 4 4 12.9 4 24s8.9 20 20 20 20-8.9 20-20c0-1.3-.1-2.4-.4-3.5z" />
      <path fill="#FF3D00" d="M6.3 14.7l6.6 4.8C14.7 15.1 19 12 24 12c3.1 0 5.8 1.2 7.9 3.1l5.7-5.7C34 6.1 29.3 4 24 4 16.3 4 9.7 8.3 6.3 14.7z" />
      <path fill="#4CAF50" d="M24 44c5.2 0 9.9-2 13.4-5.2l-6.2-5.2C29.2 35.1 26.7 36 24 36c-5.2 0-9.6-3.3-11.3-8l-6.5 5C9.5 39.6 16.2 44 24 44z" />
      <path fill="#1976D2" d="M43.6 20.5H42V20H24v8h11.3c-.8 2.2-2.2 4.2-4.1 5.6l6.2 5.2C37 39.2 44 34 44 24c0-1.3-.1-2.4-.4-3.5z" />
    </svg>
  );
}

export default function LoginView() {
  const auth = useAuth();
  const navigate = useNavigate();
  const [step, setStep] = useState<'login' | 'sent'>('login');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [token, setToken] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const location = useLocation();
  // An outside sign-in that failed brings its message back here.
  const [error, setError] = useState<string | null>(() => {
    const state = location.state as { authError?: unknown } | null;
    return typeof state?.authError === 'string' ? state.authError : null;
  });
  const [sentTo, setSentTo] = useState('');
  const challenge = useRef<ChallengeHandle>(null);

  if (auth.bypassAuth) {
    return (
      <div className="auth-page">
        <main className="auth-card auth-card--guest">
          <AuthLogo />
          <p className="auth-guest-line">Mode invité actif — aucune authentification requise.</p>
        </main>
        <AuthFooter />
      </div>
    );
  }

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (busy || !email || !password || !token) return;
    const address = email.toLowerCase().trim();
    setBusy(true);
    setError(null);
    try {
      const result = await auth.signInWithPassword(address, password, token);
      if (result.ok) {
        navigate('/', { replace: true });
      } else if (result.code === 'no_password') {
        setSentTo(address);
        setStep('sent');
      } else {
        setError(result.error || 'Email ou mot de passe incorrect.');
      }
    } finally {
      // Each attempt needs a fresh challenge token.
      challenge.current?.reset();
      setToken(null);
      setBusy(false);
    }
  }

  async function google() {
    setError(null);
    const result = await auth.signInWithGoogle();
    if (result.error) setError(result.error);
  }

  const disabled = busy || !email || !password || !token;

  return (
    <div className="auth-page auth-page--split">
      <main className="auth-card">
        <AuthLogo />
        {step === 'login' ? (
          <>
            <h1 className="auth-title">Bienvenue.</h1>
            <p className="auth-subtitle">Accédez à la programmation de votre établissement.</p>
            <button type="button" className="auth-button auth-button--ghost" onClick={() => void google()}>
              <GoogleMark /> Continuer avec Google
            </button>
            <div className="auth-separator">
              <span>ou avec votre email</span>
            </div>
            <form className="auth-form" onSubmit={(e) => void submit(e)} noValidate>
              <EmailField
                id="login-email"
                value={email}
                onChange={(value) => {
                  setEmail(value);
                  setError(null);
                }}
              />
              <div className="auth-label-row">
                <label className="auth-label" htmlFor="login-password">
                  Mot de passe
                </label>
                <a className="auth-link" href="/auth/forgot-password">
                  Oublié ?
                </a>
              </div>
              <PasswordInput
                id="login-password"
                autoComplete="current-password"
                value={password}
                onChange={(e) => {
                  setPassword(e.target.value);
                  setError(null);
                }}
              />
              <ChallengeWidget ref={challenge} theme="dark" appearance="interaction-only" onToken={setToken} />
              {(error ?? auth.error) && <AuthAlert>{error ?? auth.error}</AuthAlert>}
              <button type="submit" className="auth-button" disabled={disabled}>
                {busy ? (
                  <>
                    <Spinner /> Connexion…
                  </>
                ) : (
                  'Se connecter'
                )}
              </button>
            </form>
          </>
        ) : (
          <div className="auth-sent">
            <h1 className="auth-title">Email envoyé</h1>
            <p>
              Un email vient de vous être envoyé à l'adresse <strong>{sentTo}</strong> afin de définir votre mot de passe.
            </p>
            <p className="auth-muted">Pensez à vérifier vos spams si vous ne le voyez pas.</p>
            <button
              type="button"
              className="auth-button auth-button--ghost"
              onClick={() => {
                setStep('login');
                setError(null);
              }}
            >
              Retour à la connexion
            </button>
          </div>
        )}
      </main>
      <SidePanel />
      <AuthFooter />
    </div>
  );
}

