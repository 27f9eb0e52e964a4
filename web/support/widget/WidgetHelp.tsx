import { articlesOf, helpCollections, type HelpArticle, type HelpCollection } from '../help-centre';
import { ArticleList } from '../help/ArticleList';
import { BackLink } from '../help/BackLink';
import { CollectionCards } from '../help/CollectionCards';
import { HelpSearchField, HelpSearchResults } from '../help/HelpSearch';

export function WidgetHelp({
  collection,
  query,
  onQuery,
  onOpenCollection,
  onBack,
  onOpenArticle,
}: {
  collection: HelpCollection | null;
  query: string;
  onQuery: (q: string) => void;
  onOpenCollection: (c: HelpCollection) => void;
  onBack: () => void;
  onOpenArticle: (a: HelpArticle) => void;
}) {
  if (collection) {
    return (
      <div className="sav-view">
        <BackLink label={collection.name} onBack={onBack} />
        <ArticleList articles={articlesOf(collection.id)} onOpen={onOpenArticle} />
      </div>
    );
  }
  return (
    <div className="sav-view">
      <h2 className="sav-view-title">Aide</h2>
      <p className="sav-muted">Trouver une réponse · {helpCollections.length} collections</p>
      <HelpSearchField query={query} onChange={onQuery} />
      {query.trim() ? <HelpSearchResults query={query} onOpen={onOpenArticle} /> : <CollectionCards onOpen={onOpenCollection} />}
    </div>
  );
}
