import type { ReactNode } from 'react';
import { Music } from 'lucide-react';
import './EmptyState.css';

export interface EmptyStateAction {
  label: string;
  onClick: () => void;
  icon?: ReactNode;
}

export interface EmptyStateProps {
  title: string;
  description?: string;
  variant?: 'library' | 'sidebar' | (string & {});
  illustration?: ReactNode;
  primary?: EmptyStateAction;
  secondary?: EmptyStateAction;
}

/** A friendly block shown where a list has nothing yet. */
export function EmptyState({ title, description, variant = 'library', illustration, primary, secondary }: EmptyStateProps) {
  return (
    <div className={`empty-state empty-state-${variant}`} role="status" aria-live="polite">
      <div className="empty-state-illustration" aria-hidden="true">
        {illustration ?? <Music size={variant === 'sidebar' ? 22 : 36} strokeWidth={1.6} />}
      </div>
      <p className="empty-state-title">{title}</p>
      {description && <p className="empty-state-description">{description}</p>}
      {(primary || secondary) && (
        <div className="empty-state-actions">
          {primary && (
            <button type="button" className="btn btn-primary" onClick={primary.onClick}>
              {primary.icon}
              <span>{primary.label}</span>
            </button>
          )}
          {secondary && (
            <button type="button" className="btn btn-ghost" onClick={secondary.onClick}>
              {secondary.icon}
              <span>{secondary.label}</span>
            </button>
          )}
        </div>
      )}
    </div>
  );
}
