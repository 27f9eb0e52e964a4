import { describe, expect, it } from 'vitest';
import { helpArticles, helpCollections } from './help-centre';
import { articlesContaining, bestPassages, rankArticles } from './help-search';

describe('help centre', () => {
  it('holds the eight collections and every article belongs to one, with a one-line excerpt and a body', () => {
    const collections = new Set(helpCollections.map((c) => c.id));
    expect(collections.size).toBe(8);
    expect(new Set(helpArticles.map((a) => a.id)).size).toBe(helpArticles.length);
    for (const article of helpArticles) {
      expect(collections.has(article.collectionId), article.id).toBe(true);
      expect(article.excerpt, article.id).not.toContain('\n');
      expect(article.body.length, article.id).toBeGreaterThan(200);
    }
  });
});

describe('articlesContaining', () => {
  it.each([
    { query: 'crossfade', ids: ['crossfade'] },
    { query: 'CROSSFADE', ids: ['crossfade'] },
    // Table order, first three only.
    { query: 'Espace Client', ids: ['cancel-subscription', 'plan-types', 'change-email'] },
    { query: "Mon son coupe en plein service depuis ce matin et je ne sais pas pourquoi", ids: [] },
  ])('"$query" gives $ids', ({ query, ids }) => {
    expect(articlesContaining(query).map((a) => a.id)).toEqual(ids);
  });
});

describe('rankArticles', () => {
  it.each([
    { query: 'crossfade', first: 'crossfade' },
    { query: 'fondu entre deux morceaux', first: 'crossfade' },
    { query: 'factures', first: 'invoices' },
    { query: 'numéro de TVA', first: 'vat' },
    { query: "j'ai oublié le code PIN", first: 'forgot-pin' },
    { query: 'pas de son', first: 'audio-problems' },
    { query: 'resilier', first: 'cancel-subscription' },
    { query: 'SACEM', first: 'sacem-compliance' },
    { query: 'terrasse', first: 'create-zone' },
    { query: 'horaires du support', first: 'business-hours' },
    { query: 'sonos', first: 'sonos-integration' },
  ])('"$query" puts $first first', ({ query, first }) => {
    expect(rankArticles(query)[0]?.id).toBe(first);
  });

  it.each(['', '   ', 'bonjour', 'zzzqqq'])('finds nothing for "%s"', (query) => {
    expect(rankArticles(query)).toEqual([]);
  });
});

describe('bestPassages', () => {
  it('quotes the paragraph that answers, one per article', () => {
    const passages = bestPassages('Comment régler la durée du crossfade ?');
    expect(passages[0].article.id).toBe('crossfade');
    expect(passages[0].text).toContain('12 secondes');
    expect(new Set(passages.map((p) => p.article.id)).size).toBe(passages.length);
  });
});
