// The challenge widget (Cloudflare Turnstile), its script loaded on first use.
import { Turnstile, type TurnstileInstance } from '@marsidev/react-turnstile';
import { forwardRef, useImperativeHandle, useRef } from 'react';
import { getConfig } from '@/shared/config';

/** The challenge service's published site key that always passes (development). */
export const TURNSTILE_TEST_SITE_KEY = '1x00000000000000000000AA';

let warnedNoKey = false;

/**
 * The site key the widget uses: the configured one; in a development build
 * without one, the always-pass test key; in a production build without one,
 * none (no widget, said once in the console).
 */
export function challengeSiteKey(configured: string, developmentBuild: boolean = import.meta.env.DEV): string {
  if (configured) return configured;
  if (developmentBuild) return TURNSTILE_TEST_SITE_KEY;
  if (!warnedNoKey) {
    warnedNoKey = true;
    console.warn('[Turnstile] APP_TURNSTILE_SITE_KEY is empty: this build shows no challenge widget.');
  }
  return '';
}

export interface ChallengeHandle {
  reset(): void;
}

export interface ChallengeProps {
  theme: 'light' | 'dark';
  appearance?: 'always' | 'execute' | 'interaction-only';
  onToken(token: string | null): void;
}

export const ChallengeWidget = forwardRef<ChallengeHandle, ChallengeProps>(function ChallengeWidget(
  { theme, appearance, onToken },
  ref,
) {
  const inner = useRef<TurnstileInstance | null>(null);
  useImperativeHandle(ref, () => ({
    reset() {
      try {
        inner.current?.reset();
      } catch {
        // a widget that never loaded has nothing to reset
      }
    },
  }));
  const siteKey = challengeSiteKey(getConfig().turnstileSiteKey);
  if (!siteKey) return null;
  return (
    <div className="auth-challenge">
      <Turnstile
        ref={inner}
        siteKey={siteKey}
        options={{ theme, language: 'fr', appearance: appearance ?? 'always' }}
        onSuccess={(token) => onToken(token)}
        onError={() => onToken(null)}
        onExpire={() => onToken(null)}
      />
    </div>
  );
});
