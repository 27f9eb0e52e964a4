// Searching the help centre, three ways:
// - `articlesContaining`: the chat's fallback answer lists the first articles
//   (in table order) whose text holds the whole query;
// - `rankArticles`: the help centre's search field, best match first;
// - `bestPassages`: the paragraphs that answer a question best, for an assistant
//   that quotes them.
// Ranking is minisearch's BM25 over words folded to lower case without accents,
// French stop words left out, plural endings dropped.
import MiniSearch, { type SearchOptions } from 'minisearch';
import { helpArticles, type HelpArticle } from './help-centre';

/** The first `limit` articles in table order whose title, body or excerpt contains the query (any case). */
export function articlesContaining(query: string, limit = 3): HelpArticle[] {
  const needle = query.toLowerCase();
  return helpArticles
    .filter((a) => a.title.toLowerCase().includes(needle) || a.body.toLowerCase().includes(needle) || a.excerpt.toLowerCase().includes(needle))
    .slice(0, limit);
}

const STOP_WORDS = new Set(
  (
    'a ai as au aux avec avez avoir avons c ce ceci cela ces cet cette comment d dans de des du elle elles en est et etre eu fait faire ' +
    'il ils j je l la le les leur leurs lui m ma me mes moi mon n ne nos notre nous on ont ou par pas peut peux plus pour pourquoi ' +
    'qu quand que quel quelle quelles quels qui quoi s sa sans se ses si sont sur t ta te tes toi ton tu un une vos votre vous y ' +
    'bonjour merci svp comment faut veux voudrais aimerais besoin aide help'
  ).split(' '),
);

/** Lower case, no accents, no stop words, no plural ending. */
export function normaliseTerm(term: string): string | null {
  const folded = term.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
  if (folded.length < 2 || STOP_WORDS.has(folded)) return null;
  return folded.length > 3 && /[sx]$/.test(folded) && !/ss$/.test(folded) ? folded.slice(0, -1) : folded;
}

const SEARCH_OPTIONS: SearchOptions = {
  prefix: (term) => term.length >= 4,
  fuzzy: (term) => (term.length >= 6 ? 0.2 : false),
  combineWith: 'OR',
};

let articleIndex: MiniSearch<HelpArticle> | null = null;

function articlesIndex(): MiniSearch<HelpArticle> {
  if (!articleIndex) {
    articleIndex = new MiniSearch<HelpArticle>({
      fields: ['title', 'excerpt', 'body'],
      processTerm: normaliseTerm,
      searchOptions: { ...SEARCH_OPTIONS, boost: { title: 3, excerpt: 2 } },
    });
    articleIndex.addAll([...helpArticles]);
  }
  return articleIndex;
}

const ARTICLE_BY_ID = new Map(helpArticles.map((a) => [a.id, a]));

/** The articles matching the query, best first (none for a blank query). */
export function rankArticles(query: string, limit = 10): HelpArticle[] {
  if (!query.trim()) return [];
  return articlesIndex()
    .search(query)
    .slice(0, limit)
    .map((result) => ARTICLE_BY_ID.get(result.id as string)!)
    .filter(Boolean);
}

/** One paragraph of an article: a block of lines between two empty lines. */
export interface HelpPassage {
  id: string;
  article: HelpArticle;
  /** The block's lines as written (bold heading, bullets). */
  text: string;
  score: number;
}

interface PassageDoc {
  id: string;
  articleId: string;
  title: string;
  text: string;
}

let passageIndex: MiniSearch<PassageDoc> | null = null;
const PASSAGE_TEXT = new Map<string, PassageDoc>();

function passagesIndex(): MiniSearch<PassageDoc> {
  if (!passageIndex) {
    passageIndex = new MiniSearch<PassageDoc>({
      fields: ['title', 'text'],
      processTerm: normaliseTerm,
      searchOptions: { ...SEARCH_OPTIONS, boost: { title: 1.5 } },
    });
    for (const article of helpArticles) {
      const blocks = [article.excerpt, ...article.body.split(/\n\s*\n/)].map((b) => b.trim()).filter(Boolean);
      blocks.forEach((text, i) => {
        const doc = { id: `${article.id}#${i}`, articleId: article.id, title: article.title, text };
        PASSAGE_TEXT.set(doc.id, doc);
        passageIndex!.add(doc);
      });
    }
  }
  return passageIndex;
}

/**
 * The paragraphs that answer the question best, best first: at most
 * `perArticle` from one article, `limit` in all, and none that scores less
 * than half the best one (a stray shared word is no answer).
 */
export function bestPassages(question: string, limit = 3, perArticle = 1): HelpPassage[] {
  if (!question.trim()) return [];
  const taken = new Map<string, number>();
  const passages: HelpPassage[] = [];
  const results = passagesIndex().search(question);
  const floor = (results[0]?.score ?? 0) / 2;
  for (const result of results) {
    if (result.score < floor) break;
    const doc = PASSAGE_TEXT.get(result.id as string);
    const article = doc && ARTICLE_BY_ID.get(doc.articleId);
    if (!doc || !article) continue;
    const count = taken.get(article.id) ?? 0;
    if (count >= perArticle) continue;
    taken.set(article.id, count + 1);
    passages.push({ id: doc.id, article, text: doc.text, score: result.score });
    if (passages.length >= limit) break;
  }
  return passages;
}
