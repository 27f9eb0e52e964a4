import { Eye, EyeOff, LoaderCircle } from 'lucide-react';
import { useState, type InputHTMLAttributes, type ReactNode } from 'react';
import './auth.css';

export function AuthLogo() {
  return (
    <div className="auth-logo">
      <img src="/logo192.png" alt="" width={36} height={36} />
      <span>Tunevara</span>
    </div>
  );
}

export function AuthFooter() {
  return (
    <footer className="auth-footer">
      <span>© {new Date().getFullYear()} Tunevara</span>
      <span aria-hidden="true">·</span>
      <span>Musique IA pour commerces, sans SACEM</span>
    </footer>
  );
}

/** A centred card with the logo and footer around it. */
export function AuthCard({ children, wide }: { children: ReactNode; wide?: boolean }) {
  return (
    <div className="auth-page">
      <main className={`auth-card${wide ? ' auth-card--wide' : ''}`}>
        <AuthLogo />
        {children}
      </main>
      <AuthFooter />
    </div>
  );
}

export function Spinner() {
  return <LoaderCircle className="auth-spinner" size={16} aria-hidden="true" />;
}

export function AuthAlert({ children }: { children: ReactNode }) {
  return (
    <div className="auth-alert" role="alert">
      {children}
    </div>
  );
}

/** The professional e-mail field of the sign-in forms, with its label. */
export function EmailField({ id, value, onChange }: { id: string; value: string; onChange(value: string): void }) {
  return (
    <>
      <label className="auth-label" htmlFor={id}>
        Email professionnel
      </label>
      <input
        id={id}
        className="auth-input"
        type="email"
        autoComplete="email"
        placeholder="contact@votre-commerce.fr"
        value={value}
        onChange={(e) => onChange(e.target.value)}
      />
    </>
  );
}

type PasswordInputProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'type'> & { id: string };

/** A password field with its show/hide toggle. */
export function PasswordInput(props: PasswordInputProps) {
  const [visible, setVisible] = useState(false);
  return (
    <div className="auth-password">
      <input {...props} type={visible ? 'text' : 'password'} className="auth-input" />
      <button
        type="button"
        className="auth-password-toggle"
        aria-label={visible ? 'Masquer le mot de passe' : 'Afficher le mot de passe'}
        title={visible ? 'Masquer le mot de passe' : 'Afficher le mot de passe'}
        onClick={() => setVisible((v) => !v)}
      >
        {visible ? <EyeOff size={18} aria-hidden="true" /> : <Eye size={18} aria-hidden="true" />}
      </button>
    </div>
  );
}
