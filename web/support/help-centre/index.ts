// The help centre: eight collections and their twenty-seven articles, in the
// order every screen lists them. Plain data with relative imports only, so the
// local stand-in service reads the same tables.
import { accountArticles, billingArticles } from './articles-account-billing';
import { audioArticles, multizoneArticles } from './articles-audio-zones';
import { commerceArticles, complianceArticles } from './articles-compliance-commerce';
import { contactArticles, employeeArticles } from './articles-employee-contact';
import type { HelpArticle } from './types';

export { helpCollections, SUPPORT_EMAIL } from './collections';
export type { HelpArticle, HelpCollection } from './types';

export const helpArticles: readonly HelpArticle[] = Object.freeze(
  [
    ...accountArticles,
    ...billingArticles,
    ...audioArticles,
    ...multizoneArticles,
    ...complianceArticles,
    ...commerceArticles,
    ...employeeArticles,
    ...contactArticles,
  ].map((article) => Object.freeze(article)),
);

const byId = new Map(helpArticles.map((a) => [a.id, a]));

export function articleById(id: string): HelpArticle | undefined {
  return byId.get(id);
}

export function articlesOf(collectionId: string): HelpArticle[] {
  return helpArticles.filter((a) => a.collectionId === collectionId);
}
