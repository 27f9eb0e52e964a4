// A new install against a private stand-in service: the disclosure, the
// onboarding, music playing at its end, then the player tour — also when the
// service hangs.
import type { Page } from '@playwright/test';
import { expect, test, useDevService, type DevService } from './support/devservice';
import { audioIsRunning, storedPlayer } from './support/home-fixtures';

const VALID_SIRET = '732 829 320 00074';

async function answerQuestions(page: Page) {
  const dialog = page.getByRole('dialog', { name: 'Bienvenue sur Tunevara' });
  await expect(dialog).toBeVisible();
  await dialog.getByRole('button', { name: 'Bar' }).click();
  await dialog.getByRole('button', { name: /Chill/ }).click();
  await dialog.getByRole('button', { name: 'Continuer →' }).click();
  await dialog.getByRole('button', { name: 'Continuer →' }).click(); // energy
  await dialog.getByRole('button', { name: /Les deux me vont/ }).click();
  await dialog.getByRole('button', { name: 'Continuer →' }).click();
  await dialog.getByRole('button', { name: 'Continuer →' }).click(); // daypart
  await dialog.getByRole('button', { name: 'Tout me va →' }).click();
  return dialog;
}

async function fillIdentity(page: Page) {
  const dialog = page.getByRole('dialog', { name: 'Bienvenue sur Tunevara' });
  await dialog.getByLabel('Raison sociale').fill('SAS Le Comptoir');
  await dialog.getByLabel('SIRET').fill('7328293200007');
  await expect(dialog.getByText('Le SIRET doit contenir exactement 14 chiffres')).toBeVisible();
  await expect(dialog.getByRole('button', { name: 'Continuer →' })).toBeDisabled();
  await dialog.getByLabel('SIRET').fill(VALID_SIRET);
  await dialog.getByLabel('Nom du gérant / représentant').fill('Claire Martin');
  await dialog.getByLabel("Adresse de l'établissement").fill('12 rue de la Paix, 75002 Paris');
  await dialog.getByLabel('Zone(s) sonorisée(s)').fill('Salle + terrasse');
}

async function procedureCalls(devservice: DevService, name: string) {
  return (await devservice.requests()).filter((r) => r.path.startsWith('/api/trpc/') && r.path.includes(name)).length;
}

test.beforeEach(async ({ page, devservice }) => {
  await useDevService(page, devservice);
  await devservice.clearRequests();
});

test('disclosure → onboarding → a generated playlist playing → player tour', async ({ page, devservice }) => {
  test.setTimeout(90_000);
  await page.goto('/');
  const disclosure = page.getByRole('dialog', { name: 'Information importante (AI Act art. 50)' });
  await expect(disclosure).toBeVisible();
  await expect(page.getByRole('dialog', { name: 'Bienvenue sur Tunevara' })).toHaveCount(0);
  await disclosure.getByRole('button', { name: "J'ai compris et j'accepte" }).click();

  const dialog = await answerQuestions(page);
  await fillIdentity(page);
  // Pressed twice: one save, one generation.
  await dialog.getByRole('button', { name: 'Continuer →' }).dblclick();

  await expect(dialog.getByText('Analyse de votre Bar…')).toBeVisible();
  await expect(dialog.getByRole('heading', { name: 'Voici 8 playlists faites pour vous' })).toBeVisible({ timeout: 10_000 });
  await expect(dialog.getByText('▶ Aperçu en cours…')).toBeVisible({ timeout: 10_000 });
  expect(await audioIsRunning(page)).toBe(true);
  const playing = (await storedPlayer(page))!;

  await dialog.getByRole('button', { name: 'Lancer maintenant' }).click();
  await expect(page.getByRole('dialog', { name: 'Bienvenue sur Tunevara' })).toHaveCount(0);
  // The signature was already playing: it goes on, not restarted.
  expect((await storedPlayer(page))!.playlist.map((t) => t.id)).toEqual(playing.playlist.map((t) => t.id));
  expect(await audioIsRunning(page)).toBe(true);

  const tour = page.getByRole('dialog', { name: 'Recherche' });
  await expect(tour).toBeVisible({ timeout: 10_000 });
  await tour.getByRole('button', { name: /Suivant/ }).click();
  await expect(page.getByRole('dialog', { name: 'Navigation' })).toBeVisible();
  await page.getByRole('button', { name: 'Fermer le tutoriel' }).click();
  await expect(page.locator('.tour')).toHaveCount(0);

  const stored = await page.evaluate(() => ({
    onboarded: JSON.parse(localStorage.getItem('tunevara:onboarded') ?? 'null'),
    tour: localStorage.getItem('tunevara:player-tour-completed-v1'),
    pending: [localStorage.getItem('tunevara:identity-pending'), localStorage.getItem('tunevara:preferences-sync-pending'), localStorage.getItem('tunevara:ai-disclosure-sync-pending')],
  }));
  expect(stored.onboarded).toMatchObject({ businessType: 'bar', moods: ['chill'] });
  expect(stored.tour).not.toBeNull();
  expect(stored.pending).toEqual([null, null, null]);
  expect(await procedureCalls(devservice, 'playlists.generateMadeForYou')).toBe(1);
  expect(await procedureCalls(devservice, 'userPreferences.set')).toBe(1);
  expect(await procedureCalls(devservice, 'businessProfile.setEstablishmentIdentity')).toBe(1);
});

test('a hung service: the catalogue selection within the cap, music playing, then the rest at the next start', async ({ page, devservice }) => {
  test.setTimeout(120_000);
  await page.addInitScript(() => localStorage.setItem('tunevara:ai-disclosure-acknowledged-v1', 'true'));
  await devservice.inspect('/__dev/hang', { match: 'playlists.generateMadeForYou' });
  await devservice.inspect('/__dev/hang', { match: 'businessProfile.setEstablishmentIdentity' });
  try {
    await page.goto('/');
    const dialog = await answerQuestions(page);
    await fillIdentity(page);
    await dialog.getByRole('button', { name: 'Continuer →' }).click();
    const started = Date.now();
    await expect(dialog.getByRole('heading', { name: 'Presque prêt…' })).toBeVisible({ timeout: 16_000 });
    expect(Date.now() - started).toBeLessThan(16_000);
    await expect.poll(() => audioIsRunning(page), { timeout: 10_000 }).toBe(true);
    await dialog.getByRole('button', { name: 'Continuer →' }).click();
    await expect(page.getByRole('dialog', { name: 'Bienvenue sur Tunevara' })).toHaveCount(0);
    expect(await audioIsRunning(page)).toBe(true);
    // Nothing the service missed is lost.
    await expect
      .poll(() => page.evaluate(() => [localStorage.getItem('tunevara:identity-pending'), localStorage.getItem('tunevara:preferences-sync-pending')]), { timeout: 15_000 })
      .toEqual([expect.stringContaining('73282932000074'), expect.stringContaining('"businessType":"bar"')]);
  } finally {
    await devservice.inspect('/__dev/hang', undefined, 'DELETE');
  }
  await page.reload();
  await expect
    .poll(() => page.evaluate(() => [localStorage.getItem('tunevara:identity-pending'), localStorage.getItem('tunevara:preferences-sync-pending')]), { timeout: 15_000 })
    .toEqual([null, null]);
});

test('"Passer" on a hung service ends the dialog within the cap', async ({ page, devservice }) => {
  test.setTimeout(60_000);
  await page.addInitScript(() => localStorage.setItem('tunevara:ai-disclosure-acknowledged-v1', 'true'));
  await devservice.inspect('/__dev/hang', { match: 'playlists.generateMadeForYou' });
  try {
    await page.goto('/');
    const dialog = page.getByRole('dialog', { name: 'Bienvenue sur Tunevara' });
    await dialog.getByRole('button', { name: 'Passer' }).click();
    await expect(dialog).toHaveCount(0, { timeout: 16_000 });
    const onboarded = await page.evaluate(() => JSON.parse(localStorage.getItem('tunevara:onboarded') ?? 'null'));
    expect(onboarded).toMatchObject({ businessType: 'restaurant', moods: [] });
  } finally {
    await devservice.inspect('/__dev/hang', undefined, 'DELETE');
  }
});
