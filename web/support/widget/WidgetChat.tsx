import { useEffect, useRef } from 'react';
import { ChatComposer } from '../ChatComposer';
import { ChatThread } from '../ChatThread';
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
  const messages = conversation?.messages;

  useEffect(() => {
    const timer = setTimeout(() => inputRef.current?.focus(), 100);
    return () => clearTimeout(timer);
  }, []);

  return (
    <div className="sav-chat">
      <ChatThread
        empty={!messages?.length}
        intro="Posez-moi vos questions sur la facturation, la configuration, le multi-zone, la conformité…"
        watch={[messages, busy, live]}
      >
        {messages?.map((m) => {
          const content = live && live.messageId === m.id ? live.text : m.content;
          return <MessageBubble key={m.id} role={m.role} content={content || (busy && m.role === 'assistant' ? '…' : '')} onOpenArticle={onOpenArticle} />;
        })}
      </ChatThread>
      <ChatComposer ref={inputRef} placeholder="Tapez votre question…" busy={busy || !conversation} onSend={onSend} />
    </div>
  );
}
