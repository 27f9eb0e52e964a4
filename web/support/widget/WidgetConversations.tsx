import type { Conversation } from '../conversations';
import { ConversationCard } from './ConversationCard';

export function WidgetConversations({
  conversations,
  onOpen,
  onNewMessage,
}: {
  conversations: readonly Conversation[];
  onOpen: (c: Conversation) => void;
  onNewMessage: () => void;
}) {
  return (
    <div className="sav-view">
      <h2 className="sav-view-title">Vos conversations</h2>
      {conversations.length === 0 ? (
        <div className="sav-empty">
          <p>Aucune conversation.</p>
          <p className="sav-muted">Posez votre première question.</p>
        </div>
      ) : (
        <ul className="sav-conversation-list">
          {conversations.map((c) => (
            <li key={c.id}>
              <ConversationCard conversation={c} onOpen={() => onOpen(c)} />
            </li>
          ))}
        </ul>
      )}
      <button type="button" className="sav-cta sav-cta-secondary" onClick={onNewMessage}>
        + Envoyez-nous un message
      </button>
    </div>
  );
}
