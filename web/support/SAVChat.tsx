// The support page (/sav): a drawer with a chat tab and a help tab. Its
// messages live in memory only; the widget keeps the stored conversations.
import { LifeBuoy, X } from 'lucide-react';
import { useState } from 'react';
import { capture } from '@/telemetry';
import { ScreenPlaceholder } from '@/shared/ui/ScreenPlaceholder';
import { ChatComposer } from './ChatComposer';
import { ChatThread } from './ChatThread';
import { articleById, articlesOf, helpArticles, helpCollections, type HelpArticle } from './help-centre';
import { ArticleDetail } from './help/ArticleDetail';
import { BackLink } from './help/BackLink';
import { ArticleList } from './help/ArticleList';
import { CollectionCards } from './help/CollectionCards';
import { HelpSearchField, HelpSearchResults } from './help/HelpSearch';
import { MessageBubble } from './MessageBubble';
import { usePageChat } from './page/usePageChat';
import './support.css';

const FREQUENT = helpArticles.slice(0, 5);

type Tab = 'chat' | 'help';

function PageHelp({
  collectionId,
  article,
  onCollection,
  onArticle,
}: {
  collectionId: string | null;
  article: HelpArticle | null;
  onCollection: (id: string | null) => void;
  onArticle: (a: HelpArticle | null) => void;
}) {
  const [query, setQuery] = useState('');
  const collection = helpCollections.find((c) => c.id === collectionId) ?? null;
  if (article) {
    return (
      <div className="sav-view">
        <BackLink label="Retour" onBack={() => onArticle(null)} />
        <ArticleDetail
          key={article.id}
          article={article}
          feedback={{ question: 'Cet article vous a aidé ?', yes: 'Oui', no: 'Non' }}
          onOpenArticle={(id) => onArticle(articleById(id) ?? null)}
        />
      </div>
    );
  }
  if (collection) {
    return (
      <div className="sav-view">
        <BackLink label="Retour" onBack={() => onCollection(null)} />
        <h2 className="sav-view-title">{collection.name}</h2>
        <ArticleList articles={articlesOf(collection.id)} onOpen={onArticle} />
      </div>
    );
  }
  return (
    <div className="sav-view">
      <h2 className="sav-view-title">Centre d'aide</h2>
      <HelpSearchField query={query} onChange={setQuery} />
      {query.trim() ? (
        <HelpSearchResults query={query} onOpen={onArticle} />
      ) : (
        <>
          <section className="sav-section" aria-labelledby="sav-frequent-heading">
            <h3 id="sav-frequent-heading" className="sav-section-title">
              Articles fréquents
            </h3>
            <ArticleList articles={FREQUENT} onOpen={onArticle} />
          </section>
          <section className="sav-section" aria-labelledby="sav-all-heading">
            <h3 id="sav-all-heading" className="sav-section-title">
              Toutes les rubriques
            </h3>
            <CollectionCards onOpen={(c) => onCollection(c.id)} />
          </section>
        </>
      )}
    </div>
  );
}

function PageChat({ chat, onOpenArticle }: { chat: ReturnType<typeof usePageChat>; onOpenArticle: (id: string) => void }) {
  const { messages, busy, streamed, send } = chat;
  return (
    <div className="sav-chat">
      <ChatThread empty={messages.length === 0 && !busy} intro="Quennel répond sous 24h en mode Shadow." watch={[messages, busy, streamed]}>
        {messages.map((m, i) => (
          <MessageBubble key={i} role={m.role} content={m.content} onOpenArticle={onOpenArticle} />
        ))}
        {busy && <MessageBubble role="assistant" content={streamed || 'Vara rédige…'} onOpenArticle={onOpenArticle} />}
      </ChatThread>
      <ChatComposer placeholder="Posez votre question…" busy={busy} onSend={send} />
    </div>
  );
}

export default function SAVChat() {
  const [open, setOpen] = useState(false);
  const [tab, setTab] = useState<Tab>('chat');
  const [collectionId, setCollectionId] = useState<string | null>(null);
  const [article, setArticle] = useState<HelpArticle | null>(null);
  // The thread outlives the drawer: closing it neither loses the messages nor stops an answer.
  const chat = usePageChat();

  const show = () => {
    setOpen(true);
    capture('sav_widget_open');
  };
  const switchTab = (next: Tab) => {
    setTab(next);
    setArticle(null);
    setCollectionId(null);
  };
  const openArticleFromChat = (id: string) => {
    const found = articleById(id);
    if (!found) return;
    setTab('help');
    setArticle(found);
  };

  return (
    <ScreenPlaceholder title="Assistance" text="Posez vos questions à Vara ou parcourez le centre d'aide.">
      {!open && (
        <button type="button" className="sav-round-btn sav-page-open" aria-label="Ouvrir le support" title="Support Tunevara" onClick={show}>
          <LifeBuoy size={24} aria-hidden="true" />
        </button>
      )}
      {open && (
        <div className="sav-drawer sav-page-drawer" role="dialog" aria-label="Support Tunevara">
          <header className="sav-header">
            <span className="sav-badge" aria-hidden="true">
              T
            </span>
            <span className="sav-header-title">Support Tunevara</span>
            <button type="button" className="sav-icon-btn" aria-label="Fermer" onClick={() => setOpen(false)}>
              <X size={20} aria-hidden="true" />
            </button>
          </header>
          <nav className="sav-tabs sav-tabs-top" aria-label="Support">
            {(['chat', 'help'] as const).map((t) => (
              <button
                key={t}
                type="button"
                className={`sav-tab${tab === t ? ' active' : ''}`}
                aria-current={tab === t ? 'page' : undefined}
                onClick={() => switchTab(t)}
              >
                {t === 'chat' ? 'Chat' : 'Aide'}
              </button>
            ))}
          </nav>
          <div className="sav-body">
            {/* Both tabs stay mounted: an answer keeps streaming while the help is read. */}
            <div className="sav-chat" hidden={tab !== 'chat'}>
              <PageChat chat={chat} onOpenArticle={openArticleFromChat} />
            </div>
            {tab === 'help' && (
              <PageHelp collectionId={collectionId} article={article} onCollection={setCollectionId} onArticle={setArticle} />
            )}
          </div>
        </div>
      )}
    </ScreenPlaceholder>
  );
}
