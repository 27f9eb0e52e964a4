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
