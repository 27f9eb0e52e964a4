import { lazy, Suspense, useState } from 'react';
import { readString } from '@/shared/persistence';
import type { ContextualHintProps } from './ContextualHintTip';
import './ContextualHint.css';

// The tip and its positioning library load only for a hint still to show.
const ContextualHintTip = lazy(() => import('./ContextualHintTip'));

/**
 * A one-time tip beside one element. Clicking the element or the close button
 * (or Escape) stores "true" under the key and closes it for good.
 */
export function ContextualHint(props: ContextualHintProps) {
  // Decided once: a tip dismissed in this session keeps its tree, so the wrapped
  // element is not remounted in the middle of the click that dismissed it.
  const [pending] = useState(() => props.showOn !== 'never' && readString(props.storageKey) !== 'true');
  const anchor = <span className="contextual-hint-anchor">{props.children}</span>;
  if (!pending) return anchor;
  return (
    <Suspense fallback={anchor}>
      <ContextualHintTip {...props} />
    </Suspense>
  );
}
