import { useEffect, useReducer } from 'react';
import type { Conversation } from '../conversations';
import { relativeTime } from '../texts';

/** A conversation: its title, when it last changed, and its last message. */
export function ConversationCard({
  conversation,
  titlePrefix = '',
  label,
  onOpen,
}: {
  conversation: Conversation;
  titlePrefix?: string;
  label?: string;
  onOpen: () => void;
}) {
  const last = conversation.messages.at(-1);
  // "2 min" becomes "3 min" while the card is shown.
  const [, tick] = useReducer((n: number) => n + 1, 0);
  useEffect(() => {
    const timer = setInterval(tick, 60_000);
    return () => clearInterval(timer);
  }, []);
  return (
    <button type="button" className="sav-conversation-card" aria-label={label} onClick={onOpen}>
      <span className="sav-conversation-head">
        <span className="sav-conversation-title">{titlePrefix + conversation.title}</span>
        <span className="sav-conversation-time">{relativeTime(conversation.updatedAt)}</span>
      </span>
      {last && <span className="sav-conversation-preview">{last.content}</span>}
    </button>
  );
}
