import './RouteSkeleton.css';

/** Shown while a screen's code loads. */
export function RouteSkeleton() {
  return (
    <div className="route-skeleton" aria-busy="true" aria-label="Chargement">
      <div className="skel skel-line" style={{ width: '60%', height: 32, marginBottom: 16 }} />
      <div className="skel skel-line" style={{ width: '90%', height: 16, marginBottom: 8 }} />
      <div className="skel skel-line" style={{ width: '80%', height: 16 }} />
    </div>
  );
}
