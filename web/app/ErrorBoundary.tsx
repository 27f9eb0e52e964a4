import { Component, type ErrorInfo, type ReactNode } from 'react';
import { reportError } from '@/telemetry';
import './ErrorBoundary.css';

interface State {
  error: Error | null;
}

function asError(value: unknown): Error {
  return value instanceof Error ? value : new Error(String(value));
}

/** Catches what escapes a screen and offers to reload or to go on. */
export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { error: asError(error) };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('ErrorBoundary caught:', error, info.componentStack);
    try {
      reportError(error, { extra: { componentStack: info.componentStack ?? '' } });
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

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div className="error-boundary" role="alert">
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
          </div>
        </div>
      </div>
    );
  }
}
