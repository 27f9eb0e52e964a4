import { ChevronLeft } from 'lucide-react';

/** The "‹ label" link above an article or an article list. */
export function BackLink({ label, onBack }: { label: string; onBack: () => void }) {
  return (
    <button type="button" className="sav-back-link" onClick={onBack}>
      <ChevronLeft size={16} aria-hidden="true" />
      {label}
    </button>
  );
}
