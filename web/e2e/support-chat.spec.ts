// The support widget against a private stand-in service: an answer streams in
// from the help centre and survives a reload, the help centre's search opens an
// article, the 51st conversation pushes the oldest out, and a hung answer ends
// with the fallback text and lets the user write again.
import type { Page } from '@playwright/test';
import { expect, seedFirstRunDone, test, useDevService } from './support/devservice';

const KEY = 'tunevara:sav-conversations';

test.beforeEach(async ({ page, devservice }) => {
  await useDevService(page, devservice);
});

async function openWidget(page: Page) {
  await page.getByRole('button', { name: 'Ouvrir le chat support' }).click();
  const drawer = page.getByRole('dialog', { name: 'Support Tunevara' });
  await expect(drawer).toBeVisible();
  return drawer;
}

const stored = (page: Page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? '[]'), KEY) as Promise<
  { id: string; title: string; messages: { role: string; content: string }[] }[]
>;

test('an answer streams from the help centre, links its article, and is kept after a reload', async ({ page }) => {
  await seedFirstRunDone(page);
  await page.goto('/');
  let drawer = await openWidget(page);
  await expect(drawer.getByText('Bonjour vous 👋')).toBeVisible();
  await drawer.getByRole('button', { name: 'Envoyez-nous un message' }).click();
  await expect(drawer.getByText('Vara · Support')).toBeVisible();
  const field = drawer.getByPlaceholder('Tapez votre question…');
  await expect(field).toBeFocused();
  await field.fill('Comment régler la durée du crossfade ?');
  await field.press('Enter');

  await expect(drawer.locator('.sav-message-assistant')).toContainText('entre 0 et 12 secondes');
  await expect(drawer.locator('.sav-message-assistant strong').first()).toHaveText('Configurer le crossfade entre les pistes');
  await expect(drawer.getByRole('button', { name: 'Envoyer' })).toBeDisabled(); // blank field
  await expect.poll(async () => (await stored(page))[0]?.messages[1]?.content ?? '').toContain('Précisez votre question');
  expect((await stored(page))[0].title).toBe('Comment régler la durée du');

  await drawer.getByRole('button', { name: "Lire l'article" }).first().click();
  await expect(drawer.getByRole('heading', { name: 'Configurer le crossfade entre les pistes' })).toBeVisible();

  await page.reload();
  drawer = await openWidget(page);
  const recent = drawer.getByRole('button', { name: 'Ouvrir la conversation récente' });
  await expect(recent).toContainText('Vara · Comment régler la durée du');
  await recent.click();
  await expect(drawer.locator('.sav-message-user')).toHaveText('Comment régler la durée du crossfade ?');
  await expect(drawer.locator('.sav-message-assistant')).toContainText('entre 0 et 12 secondes');
  await drawer.getByRole('button', { name: 'Retour' }).click();
  await expect(drawer.getByText('Vos conversations')).toBeVisible();
});

test("the help centre's search finds an article, and its collections list theirs", async ({ page }) => {
  await seedFirstRunDone(page);
  await page.goto('/');
  const drawer = await openWidget(page);
  await drawer.getByRole('button', { name: 'Aide' }).click();
  await expect(drawer.getByText('Trouver une réponse · 8 collections')).toBeVisible();
  await drawer.getByRole('searchbox', { name: "Rechercher dans l'aide" }).fill('factures');
  const results = drawer.getByRole('region', { name: 'Résultats de la recherche' }).getByRole('button');
  await expect(results.first()).toContainText('Télécharger mes factures');
  await results.first().click();
  const article = drawer.getByRole('article');
  await expect(article.getByRole('heading')).toHaveText('Télécharger mes factures');
  await expect(article.getByRole('listitem').first()).toHaveText('Dans votre espace client, ouvrez « Factures ».');
  await expect(article.locator('strong').first()).toHaveText('Pour les retrouver');
  await article.getByRole('button', { name: 'Utile', exact: true }).click();
  await expect(article.getByRole('status')).toHaveText('Merci pour votre retour !');

  await drawer.getByRole('button', { name: 'Retour' }).first().click();
  await drawer.getByRole('searchbox').fill('');
  await drawer.getByRole('button', { name: /Facturation\s*4 articles/ }).click();
  await expect(drawer.locator('.sav-article-title')).toHaveText([
    'Mettre à jour mon moyen de paiement',
    'Télécharger mes factures',
    'Demander un remboursement',
    'TVA et numéro intracommunautaire',
  ]);
});

test('the drawer moves between its views as a shop owner expects', async ({ page }) => {
  await seedFirstRunDone(page);
  await page.goto('/');
  const drawer = await openWidget(page);
  const tabs = drawer.getByRole('navigation', { name: 'Support' });
  const header = drawer.locator('.sav-header');

  // Home: five popular articles (the sixth is not listed); one opens and leads back home.
  await expect(drawer.locator('.sav-home .sav-article-title')).toHaveCount(5);
  await expect(drawer.getByText('Configurer le mode employé')).toHaveCount(0);
  await drawer.getByRole('button', { name: /Configurer le crossfade/ }).click();
  await expect(tabs.getByRole('button', { name: 'Accueil' })).toHaveAttribute('aria-current', 'page');
  await header.getByRole('button', { name: 'Retour' }).click();
  await expect(drawer.getByText('Comment pouvons-nous vous aider ?')).toBeVisible();

  // Help: a collection, one of its articles, back to the collection, back to the help.
  await tabs.getByRole('button', { name: 'Aide' }).click();
  await drawer.getByRole('button', { name: /Multi-zone\s*4 articles/ }).click();
  await drawer.getByRole('button', { name: /Intégration Sonos/ }).click();
  await expect(drawer.getByRole('heading', { name: 'Intégration Sonos' })).toBeVisible();
  await expect(tabs.getByRole('button', { name: 'Aide' })).toHaveAttribute('aria-current', 'page');
  await drawer.locator('.sav-back-link').click();
  await expect(drawer.locator('.sav-back-link')).toHaveText('Multi-zone');
  await header.getByRole('button', { name: 'Retour' }).click();
  await expect(drawer.getByText('Trouver une réponse · 8 collections')).toBeVisible();

  // Closing keeps the view.
  await header.getByRole('button', { name: 'Fermer' }).click();
  await expect(drawer).toBeHidden();
  await page.getByRole('button', { name: 'Ouvrir le chat support' }).click();
  await expect(drawer.getByText('Trouver une réponse · 8 collections')).toBeVisible();

  // Messages: empty, then a new conversation whose back leads home; from the list, back leads to the list.
  await tabs.getByRole('button', { name: 'Messages' }).click();
  await expect(drawer.getByText('Aucune conversation.')).toBeVisible();
  await drawer.getByRole('button', { name: '+ Envoyez-nous un message' }).click();
  await expect(header).toContainText('Vara · Support');
  await expect(tabs).toHaveCount(0);
  await header.getByRole('button', { name: 'Retour' }).click();
  await expect(drawer.getByText('Comment pouvons-nous vous aider ?')).toBeVisible();
  await tabs.getByRole('button', { name: 'Messages' }).click();
  await drawer.getByRole('button', { name: /Nouvelle conversation/ }).click();
  await header.getByRole('button', { name: 'Retour' }).click();
  await expect(drawer.getByText('Vos conversations')).toBeVisible();
});

test('the 51st conversation pushes the oldest out of storage', async ({ page }) => {
  const fifty = Array.from({ length: 50 }, (_, i) => ({
    id: `c-${i}`,
    sessionId: `s-${i}`,
    title: `Question ${i}`,
    messages: [{ id: `m-${i}`, role: 'user', content: `Question ${i}` }],
    createdAt: 1_700_000_000_000 - i,
    updatedAt: 1_700_000_000_000 - i,
  }));
  await seedFirstRunDone(page, { [KEY]: JSON.stringify(fifty) });
  await page.goto('/');
  const drawer = await openWidget(page);
  await drawer.getByRole('button', { name: 'Messages' }).click();
  await expect(drawer.locator('.sav-conversation-card')).toHaveCount(50);
  await drawer.getByRole('button', { name: '+ Envoyez-nous un message' }).click();
  await expect.poll(async () => (await stored(page)).length).toBe(50);
  const list = await stored(page);
  expect(list[0]).toMatchObject({ title: 'Nouvelle conversation', messages: [] });
  expect(list[1].id).toBe('c-0');
  expect(list.some((c) => c.id === 'c-49')).toBe(false);
});

test('a hung answer ends with the fallback text, and the user can write again', async ({ page, devservice }) => {
  await seedFirstRunDone(page);
  await page.clock.install();
  await page.goto('/');
  await devservice.inspect('/__dev/chat-stall', { times: 1 });
  const drawer = await openWidget(page);
  await drawer.getByRole('button', { name: 'Envoyez-nous un message' }).click();
  const field = drawer.getByPlaceholder('Tapez votre question…');
  await field.fill('crossfade');
  await drawer.getByRole('button', { name: 'Envoyer' }).click();
  const answer = drawer.locator('.sav-message-assistant');
  await expect(answer).toContainText('Bonjour');
  await expect(drawer.getByRole('button', { name: 'Envoyer' })).toBeDisabled();

  await page.clock.fastForward(31_000);
  await expect(answer).toHaveText(/Je rencontre une difficulté technique\. Voici ce que j'ai trouvé sur ce sujet :/);
  await expect(answer).toContainText('Configurer le crossfade entre les pistes');
  await expect(answer).not.toContainText('Bonjour');

  await field.fill('Et pour le volume ?');
  await expect(drawer.getByRole('button', { name: 'Envoyer' })).toBeEnabled();
  await field.press('Enter');
  await expect(answer.nth(1)).toContainText("centre d'aide");
});

test('the support page streams an answer, keeps the chat identifier, and says so when the service fails', async ({ page, devservice }) => {
  await seedFirstRunDone(page);
  await page.goto('/sav');
  await page.getByRole('button', { name: 'Ouvrir le support' }).click();
  const drawer = page.getByRole('dialog', { name: 'Support Tunevara' }).filter({ has: page.getByRole('button', { name: 'Chat' }) });
  await expect(drawer.getByText('Quennel répond sous 24h en mode Shadow.')).toBeVisible();
  const field = drawer.getByPlaceholder('Posez votre question…');
  await field.fill('Comment créer une zone terrasse ?');
  await field.press('Enter');
  await expect(drawer.locator('.sav-message-assistant')).toContainText('Ajouter une zone');
  await expect(drawer.locator('.sav-message-assistant')).toContainText('Précisez votre question');
  const chatId = await page.evaluate(() => localStorage.getItem('tunevara_sav_session_id'));
  expect(chatId).toBeTruthy();

  await devservice.failNext('/api/sav/chat', 503);
  await field.fill('Et pour la cuisine ?');
  await field.press('Enter');
  await expect(drawer.locator('.sav-message-assistant').nth(1)).toHaveText(
    'Une erreur est survenue. Veuillez réessayer ou écrire à support@tunevara.fr.',
  );
  expect(await page.evaluate(() => localStorage.getItem('tunevara_sav_session_id'))).toBe(chatId);
});

test('a full storage neither stops nor replaces the answer: the saves are few, and the failure is told once', async ({ page }) => {
  await seedFirstRunDone(page);
  await page.goto('/');
  const drawer = await openWidget(page);
  await drawer.getByRole('button', { name: 'Envoyez-nous un message' }).click();
  await page.evaluate((key) => {
    const original = Storage.prototype.setItem;
    const w = window as unknown as { __savWrites: number };
    w.__savWrites = 0;
    Storage.prototype.setItem = function (name: string, value: string) {
      if (name === key) {
        w.__savWrites += 1;
        throw new DOMException('quota', 'QuotaExceededError');
      }
      return original.call(this, name, value);
    };
  }, KEY);
  const field = drawer.getByPlaceholder('Tapez votre question…');
  await field.fill('Comment régler la durée du crossfade ?');
  await field.press('Enter');
  const answer = drawer.locator('.sav-message-assistant');
  await expect(answer).toContainText('Précisez votre question');
  await expect(answer).toContainText('entre 0 et 12 secondes');
  await expect(answer).not.toContainText('difficulté technique');
  // One notice for the whole streamed answer (the one text of every failed save).
  await expect(
    page.getByText(
      "Modification non enregistrée : l'espace de stockage de l'application est plein ou indisponible. Elle reste active jusqu'à la fermeture de l'application.",
    ),
  ).toHaveCount(1);
  const writes = await page.evaluate(() => (window as unknown as { __savWrites: number }).__savWrites);
  // The question, the first piece, one save a second at most, and the end.
  expect(writes).toBeGreaterThanOrEqual(3);
  expect(writes).toBeLessThan(8);

  await page.goto('/login');
  await expect(page.getByRole('button', { name: 'Ouvrir le chat support' })).toHaveCount(0);
});
