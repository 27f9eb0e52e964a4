import { Link } from 'react-router';

export default function NotFoundView() {
  return (
    <div className="main-view not-found-view" style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', textAlign: 'center', padding: 24, minHeight: '60vh' }}>
      <p style={{ fontSize: 64, fontWeight: 800, margin: 0, lineHeight: 1 }}>404</p>
      <p style={{ color: 'var(--text-secondary)', margin: '12px 0 20px' }}>Page introuvable</p>
      <Link to="/" style={{ color: 'var(--accent)', fontWeight: 600 }}>
        Retour à l&apos;accueil
      </Link>
    </div>
  );
}
