import { Search } from 'lucide-react';
import { useMemo } from 'react';
import type { HelpArticle } from '../help-centre';
import { rankArticles } from '../help-search';
import { ArticleList } from './ArticleList';

/** The help centre's search field; its results replace the page below while a query is typed. */
export function HelpSearchField({ query, onChange }: { query: string; onChange: (query: string) => void }) {
  return (
    <label className="sav-search">
      <Search size={16} aria-hidden="true" />
      <input
        type="search"
        value={query}
        maxLength={200}
        placeholder="Rechercher un article…"
        aria-label="Rechercher dans l'aide"
        onChange={(e) => onChange(e.target.value)}
      />
    </label>
  );
}

export function HelpSearchResults({ query, onOpen }: { query: string; onOpen: (article: HelpArticle) => void }) {
  const results = useMemo(() => rankArticles(query, 8), [query]);
  if (results.length === 0) {
    return <p className="sav-muted">Aucun article ne correspond à « {query.trim()} ». Posez la question à Vara dans le chat.</p>;
  }
  return (
    <section aria-label="Résultats de la recherche">
      <ArticleList articles={results} onOpen={onOpen} />
    </section>
  );
}
