import type { HelpArticle } from '../help-centre';

/** Article rows (title and excerpt) that open an article. */
export function ArticleList({ articles, onOpen }: { articles: readonly HelpArticle[]; onOpen: (article: HelpArticle) => void }) {
  return (
    <ul className="sav-article-list">
      {articles.map((article) => (
        <li key={article.id}>
          <button type="button" className="sav-article-row" onClick={() => onOpen(article)}>
            <span className="sav-article-title">{article.title}</span>
            <span className="sav-article-excerpt">{article.excerpt}</span>
          </button>
        </li>
      ))}
    </ul>
  );
}
