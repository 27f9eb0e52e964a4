import { useEffect, useRef } from 'react';
import { ChatComposer } from '../ChatComposer';
import type { Conversation } from '../conversations';
import { MessageBubble } from '../MessageBubble';
import type { LiveAnswer } from './useWidgetChat';

export function WidgetChat({
  conversation,
  busy,
  live,
  onSend,
  onOpenArticle,
}: {
  conversation: Conversation | undefined;
  busy: boolean;
  live: LiveAnswer | null;
  onSend: (text: string) => Promise<boolean>;
  onOpenArticle: (id: string) => void;
}) {
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const endRef = useRef<HTMLDivElement>(null);
  const messages = conversation?.messages;

  useEffect(() => {
    const timer = setTimeout(() => inputRef.current?.focus(), 100);
    return () => clearTimeout(timer);
  }, []);

  useEffect(() => {
    endRef.current?.scrollIntoView?.({ behavior: 'smooth', block: 'end' });
  }, [messages, busy, live]);

  return (
    <div className="sav-chat">
      <div className="sav-thread" aria-live="polite">
        {!messages?.length && (
          <div className="sav-chat-intro">
            <p className="sav-chat-intro-title">Bonjour ! Je suis Vara, l'assistant Tunevara.</p>
            <p className="sav-muted">Posez-moi vos questions sur la facturation, la configuration, le multi-zone, la conformité…</p>
          </div>
        )}
        {messages?.map((m) => {
          const content = live && live.messageId === m.id ? live.text : m.content;
          return <MessageBubble key={m.id} role={m.role} content={content || (busy && m.role === 'assistant' ? '…' : '')} onOpenArticle={onOpenArticle} />;
        })}
        <div ref={endRef} />
      </div>
      <ChatComposer ref={inputRef} placeholder="Tapez votre question…" busy={busy || !conversation} onSend={onSend} />
    </div>
  );
}
