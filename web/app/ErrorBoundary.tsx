import { Component, type ErrorInfo, type ReactNode } from 'react';
import { reportError } from '@/telemetry';
import { resetInterfaceStores } from './reset-interface';
import './ErrorBoundary.css';

/**
 * Where a boundary sits, which decides how much its error page covers:
 * - 'root': the whole window, for what escapes the shell; it also offers to reset
 *   the interface stores, the way out of a start that fails every time;
 * - 'screen': the content area of the routed screen; the shell, the player and the
 *   schedule keep running beside it, and a change of route (`resetKey`) clears it;
 * - 'overlay': a dialog or widget over the screens (search, chat, tours …), shown
 *   as a card that can be closed.
 */
export type ErrorBoundaryVariant = 'root' | 'screen' | 'overlay';

interface Props {
  children: ReactNode;
  variant?: ErrorBoundaryVariant;
  /** When it changes, the error is cleared (the route's path for a screen). */
  resetKey?: unknown;
  /** What the boundary guards, sent with the report ("route", "search" …). */
  area?: string;
}

interface State {
  error: Error | null;
  /** An overlay's card closed by the user: nothing is shown until `resetKey` changes. */
  closed: boolean;
  resetKey: unknown;
}

function asError(value: unknown): Error {
  return value instanceof Error ? value : new Error(String(value));
}

/** Catches what escapes the components below it and offers to reload or to go on. */
export class ErrorBoundary extends Component<Props, State> {
  state: State = { error: null, closed: false, resetKey: this.props.resetKey };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error: asError(error), closed: false };
  }

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    if (Object.is(props.resetKey, state.resetKey)) return null;
    return { error: null, closed: false, resetKey: props.resetKey };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('ErrorBoundary caught:', error, info.componentStack);
    try {
      const variant = this.props.variant ?? 'root';
      reportError(error, {
        tags: { boundary: variant, area: this.props.area ?? variant },
        extra: { componentStack: info.componentStack ?? '' },
      });
    } catch {
      // reporting must never break the error page
    }
  }

  private reload = () => {
    window.location.reload();
  };

  private resume = () => {
    this.setState({ error: null });
  };

  private close = () => {
    this.setState({ closed: true });
  };

  private resetInterface = () => {
    try {
      resetInterfaceStores();
    } finally {
      window.location.reload();
    }
  };

  render() {
    const { error, closed } = this.state;
    if (!error) return this.props.children;
    const variant = this.props.variant ?? 'root';
    if (closed) return null;
    return (
      <div className={`error-boundary error-boundary-${variant}`} role="alert">
        <div className="error-boundary-card">
          <h1>Oups, une erreur est survenue</h1>
          <p>L&apos;équipe Tunevara a été notifiée. Vous pouvez essayer de recharger.</p>
          <details className="error-boundary-details">
            <summary>Détails techniques</summary>
            <pre>{error.message}</pre>
          </details>
          <div className="error-boundary-actions">
            <button type="button" className="btn btn-primary" onClick={this.reload}>
              Recharger l&apos;application
            </button>
            <button type="button" className="btn btn-ghost" onClick={this.resume}>
              Continuer (peut être instable)
            </button>
            {variant === 'root' && (
              <button
                type="button"
                className="btn btn-ghost"
                onClick={this.resetInterface}
                title="Efface l'affichage enregistré (thème, couleur, dernière playlist ouverte, recherches récentes) puis recharge. Vos favoris, playlists et votre programmation sont conservés."
              >
                Réinitialiser l&apos;affichage
              </button>
            )}
            {variant === 'overlay' && (
              <button type="button" className="btn btn-ghost" onClick={this.close}>
                Fermer
              </button>
            )}
          </div>
        </div>
      </div>
    );
  }
}
