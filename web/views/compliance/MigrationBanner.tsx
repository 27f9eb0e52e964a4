// Tells a returning shop that its library was reorganised (once it is asked
// for), at the top of the main content; quiet for 14 days after a dismissal.
import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { bannerRecentlyDismissed, dismissMigrationBanner, readBannerDismissedAt } from '@/library';
import { useUIStore } from '@/shared/ui-store';
import './MigrationBanner.css';

export function MigrationBanner() {
  const show = useUIStore((s) => s.showMigrationBanner);
  const navigate = useNavigate();

  // When the layout first shows: a recent dismissal hides it at once.
  useEffect(() => {
    if (bannerRecentlyDismissed(readBannerDismissedAt(), Date.now())) useUIStore.getState().setShowMigrationBanner(false);
  }, []);

  if (!show) return null;
  return (
    <div className="migration-banner" role="status" aria-live="polite">
      <p>Nous avons réorganisé votre bibliothèque. Découvrez les nouvelles playlists Tunevara.</p>
      <div className="migration-banner-actions">
        <button
          type="button"
          className="btn btn-ghost"
          aria-label="En savoir plus sur la réorganisation"
          onClick={() => {
            dismissMigrationBanner();
            navigate('/library');
          }}
        >
          En savoir plus
        </button>
        <button type="button" className="btn btn-primary" aria-label="Fermer cette notification" onClick={() => dismissMigrationBanner()}>
          Compris
        </button>
      </div>
    </div>
  );
}
