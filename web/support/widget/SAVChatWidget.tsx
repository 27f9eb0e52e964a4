// The support widget: a round button in the bottom-right corner that opens a
// drawer with home, conversations, help, article and chat views. Conversations
// are kept in local storage; answers stream from the support assistant.
import * as Dialog from '@radix-ui/react-dialog';
import { ChevronLeft, Home, HelpCircle, MessageCircle, MessagesSquare, X } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { GUEST_USER, useAuth } from '@/account';
import { startConversation, useConversations, type Conversation } from '../conversations';
import { articleById, helpCollections, type HelpArticle, type HelpCollection } from '../help-centre';
import { ArticleDetail } from '../help/ArticleDetail';
import { BackLink } from '../help/BackLink';
import { greetingName } from '../texts';
import { useWidgetChat } from './useWidgetChat';
import { WidgetChat } from './WidgetChat';
import { WidgetConversations } from './WidgetConversations';
import { WidgetHelp } from './WidgetHelp';
import { WidgetHome } from './WidgetHome';
import '../support.css';

type TabView = 'home' | 'conversations' | 'help';
type View = TabView | 'article' | 'chat';

interface WidgetState {
  open: boolean;
  view: View;
  collectionId: string | null;
  query: string;
  articleId: string | null;
  /** Where the open article was opened from (its back button returns there). */
  articleFrom: TabView | 'chat';
  chatId: string | null;
  /** Where the chat's back button leads. */
  chatBack: TabView;
}

const INITIAL: WidgetState = {
  open: false,
  view: 'home',
  collectionId: null,
  query: '',
  articleId: null,
  articleFrom: 'home',
  chatId: null,
  chatBack: 'home',
};

const TABS: { view: TabView; label: string; icon: ReactNode }[] = [
  { view: 'home', label: 'Accueil', icon: <Home size={18} aria-hidden="true" /> },
  { view: 'conversations', label: 'Messages', icon: <MessagesSquare size={18} aria-hidden="true" /> },
  { view: 'help', label: 'Aide', icon: <HelpCircle size={18} aria-hidden="true" /> },
];

export default function SAVChatWidget() {
  const { user, session } = useAuth();
  const conversations = useConversations();
  const [state, setState] = useState<WidgetState>(INITIAL);
  const chat = useWidgetChat(session?.access_token ?? null);
  const move = (change: Partial<WidgetState>) => setState((s) => ({ ...s, ...change }));

  const collection: HelpCollection | null = helpCollections.find((c) => c.id === state.collectionId) ?? null;
  const article = state.articleId ? articleById(state.articleId) : undefined;
  const openChat = (c: Conversation, back: TabView) => move({ view: 'chat', chatId: c.id, chatBack: back });
  const newMessage = () => openChat(startConversation(), 'home');
  const openArticle = (a: HelpArticle, from: WidgetState['articleFrom']) => move({ view: 'article', articleId: a.id, articleFrom: from });
  const openArticleById = (id: string) => {
    const found = articleById(id);
    if (found) openArticle(found, 'chat');
  };

  const back = () => {
    if (state.view === 'chat') move({ view: state.chatBack, chatId: null });
    else if (state.view === 'article') move({ view: state.articleFrom, articleId: null });
    else if (state.view === 'help' && collection) move({ collectionId: null });
  };
  const hasBack = state.view === 'chat' || state.view === 'article' || (state.view === 'help' && collection !== null);
  const activeTab: View | null = state.view === 'article' ? state.articleFrom : state.view;

  let body: ReactNode;
  if (state.view === 'home') {
    body = (
      <WidgetHome
        name={greetingName(user?.email, GUEST_USER.email ?? '')}
        recent={conversations[0]}
        onOpenRecent={(c) => openChat(c, 'conversations')}
        onNewMessage={newMessage}
        onOpenArticle={(a) => openArticle(a, 'home')}
      />
    );
  } else if (state.view === 'conversations') {
    body = <WidgetConversations conversations={conversations} onOpen={(c) => openChat(c, 'conversations')} onNewMessage={newMessage} />;
  } else if (state.view === 'help') {
    body = (
      <WidgetHelp
        collection={collection}
        query={state.query}
        onQuery={(query) => move({ query })}
        onOpenCollection={(c) => move({ collectionId: c.id })}
        onBack={back}
        onOpenArticle={(a) => openArticle(a, 'help')}
      />
    );
  } else if (state.view === 'article' && article) {
    const from = state.articleFrom === 'help' && collection ? collection.name : 'Retour';
    body = (
      <div className="sav-view">
        <BackLink label={from} onBack={back} />
        <ArticleDetail
          key={article.id}
          article={article}
          feedback={{ question: 'Cet article a-t-il été utile ?', yes: 'Utile', no: 'Pas utile' }}
          onOpenArticle={openArticleById}
        />
      </div>
    );
  } else {
    const open = conversations.find((c) => c.id === state.chatId);
    body = (
      <WidgetChat
        conversation={open}
        busy={chat.busy}
        live={chat.live}
        onSend={(text) => chat.send(open ?? null, text)}
        onOpenArticle={openArticleById}
      />
    );
  }

  return (
    <>
      <button type="button" className="sav-trigger" aria-label="Ouvrir le chat support" onClick={() => move({ open: true })}>
        <MessageCircle size={24} aria-hidden="true" />
      </button>
      <Dialog.Root open={state.open} onOpenChange={(open) => move({ open })} modal={false}>
        <Dialog.Portal>
          <Dialog.Content
            className="sav-drawer"
            aria-describedby={undefined}
            onInteractOutside={(e) => e.preventDefault()}
          >
            <Dialog.Title className="visually-hidden">Support Tunevara</Dialog.Title>
            <header className="sav-header">
              {hasBack ? (
                <button type="button" className="sav-icon-btn" aria-label="Retour" onClick={back}>
                  <ChevronLeft size={20} aria-hidden="true" />
                </button>
              ) : (
                <span className="sav-badge" aria-hidden="true">
                  T
                </span>
              )}
              <span className="sav-header-title">{state.view === 'chat' ? 'Vara · Support' : 'Support Tunevara'}</span>
              <Dialog.Close className="sav-icon-btn" aria-label="Fermer">
                <X size={20} aria-hidden="true" />
              </Dialog.Close>
            </header>
            <div className="sav-body">{body}</div>
            {state.view !== 'chat' && (
              <nav className="sav-tabs" aria-label="Support">
                {TABS.map((tab) => (
                  <button
                    key={tab.view}
                    type="button"
                    className={`sav-tab${activeTab === tab.view ? ' active' : ''}`}
                    aria-current={activeTab === tab.view ? 'page' : undefined}
                    onClick={() =>
                      move({ view: tab.view, articleId: null, ...(tab.view === 'help' ? {} : { collectionId: null }) })
                    }
                  >
                    {tab.icon}
                    <span>{tab.label}</span>
                  </button>
                ))}
              </nav>
            )}
          </Dialog.Content>
        </Dialog.Portal>
      </Dialog.Root>
    </>
  );
}
