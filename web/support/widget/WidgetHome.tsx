import { helpArticles, type HelpArticle } from '../help-centre';
import { ArticleList } from '../help/ArticleList';
import type { Conversation } from '../conversations';
import { ConversationCard } from './ConversationCard';

const POPULAR = helpArticles.filter((a) => a.popular).slice(0, 5);

export function WidgetHome({
  name,
  recent,
  onOpenRecent,
  onNewMessage,
  onOpenArticle,
}: {
  name: string;
  recent: Conversation | undefined;
  onOpenRecent: (c: Conversation) => void;
  onNewMessage: () => void;
  onOpenArticle: (a: HelpArticle) => void;
}) {
  return (
    <div className="sav-view sav-home">
      <h2 className="sav-hello">Bonjour {name} 👋</h2>
      <p className="sav-hello-sub">Comment pouvons-nous vous aider ?</p>
      {recent && recent.messages.length > 0 && (
        <ConversationCard
          conversation={recent}
          titlePrefix="Vara · "
          label="Ouvrir la conversation récente"
          onOpen={() => onOpenRecent(recent)}
        />
      )}
      <button type="button" className="sav-cta" onClick={onNewMessage}>
        Envoyez-nous un message
      </button>
      <section className="sav-section" aria-labelledby="sav-popular-heading">
        <h3 id="sav-popular-heading" className="sav-section-title">
          Trouver une réponse
        </h3>
        <ArticleList articles={POPULAR} onOpen={onOpenArticle} />
      </section>
    </div>
  );
}
