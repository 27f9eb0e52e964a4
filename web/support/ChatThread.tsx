import { useEffect, useRef, type ReactNode } from 'react';

/**
 * The scrolling thread of a chat: Vara's greeting while it is empty, the
 * messages, and a smooth scroll to the end whenever `watch` changes.
 */
export function ChatThread({ empty, intro, watch, children }: { empty: boolean; intro: string; watch: readonly unknown[]; children: ReactNode }) {
  const endRef = useRef<HTMLDivElement>(null);
  const [a, b, c] = watch;
  useEffect(() => {
    endRef.current?.scrollIntoView?.({ behavior: 'smooth', block: 'end' });
  }, [a, b, c]);
  return (
    <div className="sav-thread" aria-live="polite">
      {empty && (
        <div className="sav-chat-intro">
          <p className="sav-chat-intro-title">Bonjour ! Je suis Vara, l'assistant Tunevara.</p>
          <p className="sav-muted">{intro}</p>
        </div>
      )}
      {children}
      <div ref={endRef} />
    </div>
  );
}
