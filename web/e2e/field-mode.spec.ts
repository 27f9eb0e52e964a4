// Field mode on a phone-sized page against the stand-in service: classifying
// visits, adding a prospect from the businesses around, and who gets in.
import type { Page, Request } from '@playwright/test';
import { expect, fakeChallenge, seedFirstRunDone, test, useDevService as pointAtDevService, type DevService } from './support/devservice';

// In front of "Café des Petits Carreaux", rue Montorgueil (Paris 2e).
const HERE = { latitude: 48.86475, longitude: 2.34695 };

test.use({ viewport: { width: 390, height: 844 }, hasTouch: true, geolocation: HERE, permissions: ['geolocation'] });

function unique(prefix: string) {
  return `${prefix}-${Date.now().toString(36)}${Math.random().toString(36).slice(2, 6)}@tunevara.test`;
}

async function signInAsFieldStaff(page: Page, devservice: DevService) {
  const email = unique('terrain');
  await devservice.createUser(email, 'motdepasse-solide', 'field');
  await pointAtDevService(page, devservice, { signIn: true });
  await fakeChallenge(page);
  await seedFirstRunDone(page);
  await page.goto('/login');
  await page.getByLabel('Email professionnel').fill(email);
  await page.locator('#login-password').fill('motdepasse-solide');
  const submit = page.getByRole('button', { name: 'Se connecter' });
  await expect(submit).toBeEnabled();
  await submit.click();
  await expect(page).toHaveURL(/\/$/);
  await page.goto('/?role=field');
  await expect(page).toHaveURL(/\/field$/);
}

/** The JSON input of each call of a procedure sent by the page. */
function procedureInputs(page: Page, path: string): unknown[] {
  const inputs: unknown[] = [];
  page.on('request', (r: Request) => {
    const url = new URL(r.url());
    if (!url.pathname.startsWith('/api/trpc/') || r.method() !== 'POST') return;
    const paths = decodeURIComponent(url.pathname.slice('/api/trpc/'.length)).split(',');
    const body = JSON.parse(r.postData() ?? '{}') as Record<string, { json: unknown; meta?: unknown }>;
    paths.forEach((p, i) => {
      if (p === path) inputs.push(body[String(i)]);
    });
  });
  return inputs;
}

function localDate(offsetDays: number): string {
  const d = new Date();
  d.setDate(d.getDate() + offsetDays);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

test('classifies visits through every kind of step: a date and a field, no details at all', async ({ page, devservice }) => {
  await signInAsFieldStaff(page, devservice);
  const confirms = procedureInputs(page, 'salons.confirmStatus');

  // Nearest first, with distances, and said so under the list.
  await expect(page.getByText(/\d+ prospects · triés par distance/)).toBeVisible();
  const firstRow = page.getByRole('button', { name: 'Le Comptoir du Marché — Lead' });
  await expect(page.locator('.field-row').first()).toHaveAccessibleName('Le Comptoir du Marché — Lead');
  await expect(firstRow).toContainText('Paris · 7m · 812345678');

  // From the row's menu to the classification sheet.
  await firstRow.getByRole('button', { name: "Plus d'actions" }).click();
  const menu = page.getByRole('dialog', { name: 'Actions sur ce prospect' });
  await menu.getByRole('button', { name: 'Classer (23 statuses)' }).click();
  const sheet = page.getByRole('dialog', { name: 'Classer le prospect' });
  await expect(sheet.getByText('Le Comptoir du Marché')).toBeVisible();

  // Categories → statuses → date and field.
  await sheet.getByRole('button', { name: /Boss pas vu/ }).click();
  const revisit = sheet.getByRole('button', { name: /Patron absent — Revisiter/ });
  await expect(revisit).toContainText('Date requise');
  await revisit.click();
  const next = sheet.getByRole('button', { name: 'Suivant' });
  await expect(next).toBeDisabled();
  const date = sheet.getByLabel('Date de rendez-vous / revisit');
  await expect(date).toHaveAttribute('min', localDate(0));
  await sheet.getByLabel('Horaires du patron').fill('Le matin avant 10 h');
  await expect(next).toBeDisabled(); // the schedule alone is not enough
  await date.fill(localDate(3));
  await sheet.getByLabel('Notes (optionnel)').fill('Employée accueillante');
  await next.click();

  // Preview, back to the field step with what was typed, and forward again.
  await expect(sheet.getByText('Actions automatiques')).toBeVisible();
  await expect(sheet.getByText('Nouvelle visite planifiée')).toBeVisible();
  await sheet.getByRole('button', { name: 'Annuler' }).click();
  await expect(sheet.getByLabel('Horaires du patron')).toHaveValue('Le matin avant 10 h');
  await sheet.getByRole('button', { name: 'Suivant' }).click();
  await sheet.getByRole('button', { name: 'Confirmer' }).click();
  await expect(page.getByText('Statut mis à jour : Patron absent — Revisiter')).toBeVisible();
  await expect(sheet).toBeHidden();
  expect(confirms).toHaveLength(1);
  expect(confirms[0]).toMatchObject({
    json: {
      salonId: expect.any(String),
      status: 'E_BOSS_ABSENT_REVISIT',
      metadata: { date: localDate(3), bossSchedule: 'Le matin avant 10 h', notes: 'Employée accueillante' },
    },
  });

  // The prospect's history shows the visit.
  await firstRow.click();
  const detail = page.getByRole('dialog', { name: 'Détail prospect' });
  await expect(detail.getByText('Statut : Patron absent — Revisiter')).toBeVisible();

  // From the detail: a status with no details goes straight to the preview and carries no metadata.
  await detail.getByRole('button', { name: 'Classer ce prospect' }).click();
  await sheet.getByRole('button', { name: /Intéressé/ }).first().click();
  await sheet.getByRole('button', { name: 'Devis demandé' }).click();
  await expect(sheet.getByText('Changement vers :')).toBeVisible();
  await expect(sheet.getByText('ENGAGED', { exact: true })).toBeVisible();
  await expect(sheet.getByText('Envoi du devis sous 24 h')).toBeVisible();
  await sheet.getByRole('button', { name: 'Confirmer' }).click();
  await expect(page.getByText('Statut mis à jour : Devis demandé')).toBeVisible();
  expect(confirms).toHaveLength(2);
  expect(confirms[1]).toMatchObject({ json: { status: 'B_QUOTE_REQUESTED' } });
  expect((confirms[1] as { json: Record<string, unknown> }).json.metadata ?? null).toBeNull();

  // The detail and the list follow the new stage.
  await expect(detail.getByText('ENGAGED', { exact: true })).toBeVisible();
  await detail.getByRole('button', { name: 'Fermer' }).click();
  await expect(detail).toBeHidden();
  await expect(page.getByRole('button', { name: 'Le Comptoir du Marché — Engagé' })).toBeVisible();
  await page.getByRole('button', { name: 'Churn' }).click();
  await expect(page.getByRole('button', { name: 'Gym Bastille Fit — Perdu' })).toBeVisible();
  await expect(page.getByRole('button', { name: /Le Comptoir du Marché/ })).toHaveCount(0);
});

test('adds a prospect picked among the businesses nearby; a failed visit is retried without a second prospect', async ({ page, devservice }) => {
  await signInAsFieldStaff(page, devservice);
  const creates = procedureInputs(page, 'salons.create');
  const searches: string[] = [];
  page.on('request', (r) => {
    if (new URL(r.url()).pathname === '/search') searches.push(r.url());
  });

  await page.getByRole('button', { name: 'Ajouter un prospect' }).click();
  const sheet = page.getByRole('dialog', { name: 'Nouveau prospect' });
  await expect(sheet.getByText('Commerces dans 100m :')).toBeVisible();
  const search = new URL(searches[0]);
  expect(Object.fromEntries(search.searchParams)).toEqual({
    lat: String(HERE.latitude),
    long: String(HERE.longitude),
    radius: '1',
    per_page: '10',
    etat_administratif: 'A',
  });
  // Nearest first: the café we stand in front of, then its neighbours; five at most.
  const picks = sheet.locator('.field-pick-item');
  await expect(picks).toHaveCount(5);
  await expect(picks.first()).toContainText('CAFE DES PETITS CARREAUX');
  await expect(picks.first()).toContainText('SIRET 91234567100012 · 0m');

  await sheet.getByRole('button', { name: /COIFFURE MONTORGUEIL/ }).click();
  await expect(sheet.getByPlaceholder('Nom du commerce')).toHaveValue('COIFFURE MONTORGUEIL');
  await sheet.getByPlaceholder('06 00 00 00 00').fill('01 40 00 00 20');
  await sheet.getByText('Chaud').click();
  await sheet.getByPlaceholder('Objection, contexte, infos utiles…').fill('Gérante intéressée');

  // The creation goes through, the visit does not: the id is kept and a retry only logs the visit.
  await devservice.failNext('/api/trpc/crmActivities.logD2DVisit', 503);
  await sheet.getByRole('button', { name: 'Créer le prospect' }).click();
  await expect(page.getByText("Prospect créé, mais la visite n'a pas été enregistrée. Réessayez pour l'enregistrer.")).toBeVisible();
  await sheet.getByRole('button', { name: 'Enregistrer la visite' }).click();
  await expect(page.getByText('COIFFURE MONTORGUEIL ajouté !')).toBeVisible();
  await expect(sheet).toBeHidden();

  expect(creates).toHaveLength(1);
  expect(creates[0]).toMatchObject({
    json: {
      legalName: 'COIFFURE MONTORGUEIL',
      siret: '91234567300012',
      contactPhone: '01 40 00 00 20',
      contactEmail: expect.stringMatching(/^prospect\+\d{13}@tunevara\.fr$/),
      source: 'd2d',
      notes: 'Gérante intéressée',
      lifecycleStage: 'ENGAGED',
    },
  });

  // Pulled down from the top of the list: fetched again, the new prospect is there once.
  const scroller = page.locator('.field-list-scroll');
  const box = (await scroller.boundingBox())!;
  await scroller.dispatchEvent('touchstart', { touches: [{ identifier: 1, clientX: box.x + 100, clientY: box.y + 20 }] });
  await scroller.dispatchEvent('touchend', { touches: [], changedTouches: [{ identifier: 1, clientX: box.x + 100, clientY: box.y + 120 }] });
  const added = page.getByRole('button', { name: 'COIFFURE MONTORGUEIL — Engagé' });
  await expect(added).toHaveCount(1);
  await added.click();
  const detail = page.getByRole('dialog', { name: 'Détail prospect' });
  await expect(detail.getByText('Création terrain D2D')).toBeVisible();
  await expect(detail.getByText('91234567300012')).toBeVisible();

  // "Visite enregistrée" only once the visit is saved.
  await devservice.failNext('/api/trpc/crmActivities.logD2DVisit', 503);
  await detail.getByRole('button', { name: 'Marquer visité' }).click();
  await expect(page.getByText("Erreur lors de l'enregistrement de la visite")).toBeVisible();
  await expect(page.getByText('Visite enregistrée')).toHaveCount(0);
  await detail.getByRole('button', { name: 'Marquer visité' }).click();
  await expect(page.getByText('Visite enregistrée')).toBeVisible();
  await expect(detail.getByText('Visite D2D enregistrée')).toBeVisible();

  // A quick note, trimmed, lands in the history and the area empties.
  const save = detail.getByRole('button', { name: 'Sauvegarder la note' });
  await expect(save).toBeDisabled();
  await detail.getByPlaceholder('Ajouter une note…').fill('  Revenir avec la plaquette  ');
  await save.click();
  await expect(page.getByText('Note enregistrée')).toBeVisible();
  await expect(detail.getByText('Revenir avec la plaquette', { exact: true })).toBeVisible();
  await expect(detail.getByPlaceholder('Ajouter une note…')).toHaveValue('');
});

/** A one-finger drag on an element, by touch events (start, a few moves, end): the row's offset after each move. */
async function drag(selector: ReturnType<Page['locator']>, dx: number, dy: number): Promise<string[]> {
  const box = (await selector.boundingBox())!;
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  const at = (f: number) => [{ identifier: 1, clientX: x + dx * f, clientY: y + dy * f }];
  const offsets: string[] = [];
  await selector.dispatchEvent('touchstart', { touches: at(0), changedTouches: at(0) });
  for (const f of [0.25, 0.5, 0.75, 1]) {
    await selector.dispatchEvent('touchmove', { touches: at(f), changedTouches: at(f) });
    offsets.push(await selector.evaluate((el) => (el as HTMLElement).style.transform));
  }
  await selector.dispatchEvent('touchend', { touches: [], changedTouches: at(1) });
  return offsets;
}

test('row gestures: short swipes slide back, vertical drags never move a row, a long press opens the menu, a left swipe can be undone and sends its revisit date', async ({
  page,
  devservice,
}) => {
  await signInAsFieldStaff(page, devservice);
  const confirms = procedureInputs(page, 'salons.confirmStatus');
  const row = page.getByRole('button', { name: 'Boutique Oslo — À risque' });
  await expect(row).toBeVisible();
  const width = (await row.boundingBox())!.width;

  // 30 % to the right: the row follows (at most 96 px), then slides back; nothing opens, nothing is sent.
  const followed = [0.25, 0.5, 0.75, 1].map((f) => `translateX(${Math.min(96, width * 0.3 * f)}px)`);
  expect(await drag(row, width * 0.3, 0)).toEqual(followed);
  await expect(row).toHaveCSS('transform', 'matrix(1, 0, 0, 1, 0, 0)');
  await expect(page.getByRole('dialog')).toHaveCount(0);
  // A drag that starts vertical belongs to the list: the row never moves.
  expect(await drag(row, 40, 200)).toEqual(Array(4).fill('translateX(0px)'));
  await expect(page.getByRole('dialog')).toHaveCount(0);
  // 40 % to the right opens the classification sheet.
  await drag(row, width * 0.4, 0);
  const sheet = page.getByRole('dialog', { name: 'Classer le prospect' });
  await expect(sheet).toBeVisible();
  await sheet.getByRole('button', { name: 'Fermer' }).click();
  await expect(sheet).toBeHidden();

  // A long press opens the row's menu, and no detail behind it.
  const box = (await row.boundingBox())!;
  const finger = [{ identifier: 1, clientX: box.x + 60, clientY: box.y + 20 }];
  const held = (await row.elementHandle())!; // hidden from the accessibility tree once the menu opens
  await held.dispatchEvent('touchstart', { touches: finger, changedTouches: finger });
  const menu = page.getByRole('dialog', { name: 'Actions sur ce prospect' });
  await expect(menu).toBeVisible();
  // The finger lifts under the open menu: no tap follows.
  await held.dispatchEvent('touchend', { touches: [], changedTouches: finger });
  await expect(menu.getByRole('heading', { name: 'Boutique Oslo' })).toBeVisible();
  await expect(page.getByRole('dialog', { name: 'Détail prospect' })).toHaveCount(0);
  await menu.getByRole('button', { name: 'Annuler' }).click();
  await expect(page.getByRole('dialog')).toHaveCount(0);

  // To the left: "Patron absent" with an undo; undone, nothing leaves.
  await drag(row, -width * 0.4, 0);
  const toast = page.getByText('Boutique Oslo — Patron absent, à revisiter');
  await expect(toast).toBeVisible();
  await page.getByRole('button', { name: 'Annuler' }).click();
  await expect(page.getByText('Statut annulé')).toBeVisible();
  await page.waitForTimeout(6000);
  expect(confirms).toHaveLength(0);

  // Again, left alone: sent once the undo window is over, with tomorrow as the revisit date.
  await drag(row, -width * 0.4, 0);
  await expect(toast).toBeVisible();
  await expect.poll(() => confirms.length, { timeout: 10_000 }).toBe(1);
  expect(confirms[0]).toMatchObject({ json: { status: 'E_BOSS_ABSENT_REVISIT', metadata: { date: localDate(1) } } });
  await row.click();
  await expect(page.getByRole('dialog', { name: 'Détail prospect' }).getByText('Statut : Patron absent — Revisiter')).toBeVisible();
});

test('the guest never sees field mode', async ({ page, devservice }) => {
  await pointAtDevService(page, devservice);
  await seedFirstRunDone(page);
  const crm: string[] = [];
  page.on('request', (r) => {
    if (/\/api\/trpc\/.*(salons\.(list|byId)|crmActivities)/.test(r.url())) crm.push(r.url());
  });
  await page.goto('/field');
  await expect(page).toHaveURL(/\/$/);
  await expect(page.locator('.field-mode')).toHaveCount(0);
  await page.goto('/library?role=field');
  await expect(page).toHaveURL(/\/$/);
  expect(crm).toEqual([]);
});
