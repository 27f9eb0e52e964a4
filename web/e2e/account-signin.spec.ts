// Sign-in against the stand-in service, which also plays the identity service.
import type { Page, Request } from '@playwright/test';
import { expect, fakeChallenge, seedFirstRunDone, test, useDevService } from './support/devservice';

test.beforeEach(async ({ page, devservice }) => {
  await useDevService(page, devservice, { signIn: true });
  await fakeChallenge(page);
  await seedFirstRunDone(page);
});

async function fillLogin(page: Page, email: string, password: string) {
  await page.getByLabel('Email professionnel').fill(email);
  await page.locator('#login-password').fill(password);
}

function unique(prefix: string) {
  return `${prefix}-${Date.now().toString(36)}${Math.random().toString(36).slice(2, 6)}@boutique.test`;
}

test('the guard sends a visitor to the sign-in screen; a password sign-in opens the app and signing out clears the player and interface', async ({
  page,
  devservice,
}) => {
  const email = unique('gerant');
  await devservice.createUser(email, 'motdepasse-solide');

  await page.goto('/library');
  await expect(page).toHaveURL(/\/login$/);
  await expect(page.getByRole('heading', { name: 'Bienvenue.' })).toBeVisible();

  const logins: Request[] = [];
  page.on('request', (r) => {
    if (r.url().endsWith('/api/auth/login')) logins.push(r);
  });
  const submit = page.getByRole('button', { name: 'Se connecter' });
  await fillLogin(page, `  ${email.toUpperCase()} `, 'motdepasse-solide');
  await expect(submit).toBeEnabled(); // the challenge token has arrived
  await submit.click();

  await expect(page).toHaveURL(/\/$/);
  await expect(page.locator('.sidebar-account-email')).toHaveText(email);

  // The login request: normalised address, device seed header, no fingerprint hints.
  expect(logins).toHaveLength(1);
  const body = JSON.parse(logins[0].postData()!) as Record<string, unknown>;
  expect(body).toEqual({ email, password: 'motdepasse-solide', turnstileToken: expect.stringMatching(/^test-token-/) });
  const seed = await page.evaluate(() => localStorage.getItem('tunevara:device-seed-v1'));
  expect(seed).toBeTruthy();
  expect(logins[0].headers()['x-device-seed']).toBe(seed);

  // From now on procedure batches carry the user's token.
  await devservice.clearRequests();
  await page.reload();
  await expect(page.locator('.sidebar-account-email')).toHaveText(email);
  await expect.poll(async () => (await devservice.requests()).filter((r) => r.path.startsWith('/api/trpc/')).length).toBeGreaterThan(0);
  const procedures = (await devservice.requests()).filter((r) => r.path.startsWith('/api/trpc/'));
  expect(procedures.every((r) => r.auth === 'user')).toBe(true);

  // Sign out: the player's keys (its state and its modes) and the interface's go, every other key stays.
  await page.evaluate(() => {
    localStorage.setItem('tunevara:player', JSON.stringify({ state: { volume: 0.3 }, version: 0 }));
    localStorage.setItem('tunevara:ui', JSON.stringify({ state: { currentPlaylist: null }, version: 0 }));
  });
  const before = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('tunevara')));
  const fingerprint = await page.evaluate(() => localStorage.getItem('tunevara:device-fingerprint'));
  await page.getByRole('button', { name: 'Se déconnecter de votre compte' }).click();
  await expect(page).toHaveURL(/\/login$/);
  const after = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('tunevara')));
  const cleared = ['tunevara:player', 'tunevara:player-modes', 'tunevara:ui'];
  expect(after.sort()).toEqual(before.filter((k) => !cleared.includes(k)).sort());
  expect(await page.evaluate(() => localStorage.getItem('tunevara:device-seed-v1'))).toBe(seed);
  expect(await page.evaluate(() => localStorage.getItem('tunevara:device-fingerprint'))).toBe(fingerprint);

  // The session is gone on the service too.
  await page.goto('/');
  await expect(page).toHaveURL(/\/login$/);
});

test('a wrong password shows the alert, and each attempt needs a fresh challenge token', async ({ page, devservice }) => {
  const email = unique('caviste');
  await devservice.createUser(email, 'le-bon-mot-de-passe');
  await page.goto('/login');
  const submit = page.getByRole('button', { name: 'Se connecter' });
  await fillLogin(page, email, 'pas-le-bon');
  await expect(submit).toBeEnabled();
  await submit.click();
  await expect(page.getByRole('alert')).toHaveText('Email ou mot de passe incorrect.');
  // The token was spent: disabled until the widget hands out a new one.
  expect(await page.evaluate(() => (window as unknown as { __challengeTokensIssued(): number }).__challengeTokensIssued())).toBeGreaterThanOrEqual(1);
  await expect(submit).toBeEnabled();
  const issued = await page.evaluate(() => (window as unknown as { __challengeTokensIssued(): number }).__challengeTokensIssued());
  expect(issued).toBe(2);

  // Editing a field clears the alert; the right password then signs in.
  await page.locator('#login-password').fill('le-bon-mot-de-passe');
  await expect(page.getByRole('alert')).toHaveCount(0);
  await submit.click();
  await expect(page).toHaveURL(/\/$/);
});

test('an account without a password gets the e-mail step, and its link sets the password', async ({ page, devservice }) => {
  const email = unique('nouveau');
  await devservice.createUser(email, null);
  await page.goto('/login');
  await fillLogin(page, email, 'nimporte-quoi');
  await expect(page.getByRole('button', { name: 'Se connecter' })).toBeEnabled();
  await page.getByRole('button', { name: 'Se connecter' }).click();

  await expect(page.getByRole('heading', { name: 'Email envoyé' })).toBeVisible();
  await expect(page.getByText(`Un email vient de vous être envoyé à l'adresse ${email} afin de définir votre mot de passe.`)).toBeVisible();
  await expect(page.getByText('Pensez à vérifier vos spams si vous ne le voyez pas.')).toBeVisible();

  const mail = (await devservice.outbox()).find((m) => m.recipient === email && m.kind === 'set-password');
  expect(mail).toBeTruthy();
  const link = /(http:\/\/\S+\/auth\/set-password#\S+)/.exec(mail!.body)![1];
  // The link names the app's origin of the stand-in; open it on this preview.
  const { pathname, hash } = new URL(link);
  await page.goto(`${pathname}${hash}`);

  await expect(page.getByRole('heading', { name: 'Créez votre mot de passe' })).toBeVisible();
  await page.locator('#new-password').fill('sept777');
  await page.locator('#confirm-password').fill('sept777');
  await page.getByRole('button', { name: 'Définir mon mot de passe' }).click();
  await expect(page.getByRole('alert')).toHaveText('Le mot de passe doit contenir au moins 8 caractères.');
  await page.locator('#new-password').fill('huit8888');
  await page.locator('#confirm-password').fill('huit8889');
  await page.getByRole('button', { name: 'Définir mon mot de passe' }).click();
  await expect(page.getByRole('alert')).toHaveText('Les mots de passe ne correspondent pas.');
  await page.locator('#confirm-password').fill('huit8888');
  await page.getByRole('button', { name: 'Définir mon mot de passe' }).click();
  await expect(page.getByRole('heading', { name: 'Mot de passe défini !' })).toBeVisible();
  await expect(page).toHaveURL(/\/$/, { timeout: 10_000 });
  await expect(page.locator('.sidebar-account-email')).toHaveText(email);

  // The new password now signs in.
  await page.getByRole('button', { name: 'Se déconnecter de votre compte' }).click();
  await expect(page).toHaveURL(/\/login$/);
  await fillLogin(page, email, 'huit8888');
  await expect(page.getByRole('button', { name: 'Se connecter' })).toBeEnabled();
  await page.getByRole('button', { name: 'Se connecter' }).click();
  await expect(page).toHaveURL(/\/$/);
});

test('a forgotten password: the request, the e-mail link and the new password', async ({ page, devservice }) => {
  const email = unique('fleuriste');
  await devservice.createUser(email, 'ancien-mot-de-passe');
  await page.goto('/login');
  await page.getByRole('link', { name: 'Oublié ?' }).click();
  await expect(page).toHaveURL(/\/auth\/forgot-password$/);
  await expect(page.getByRole('heading', { name: 'Mot de passe oublié' })).toBeVisible();
  const send = page.getByRole('button', { name: 'Envoyer le lien' });
  await expect(send).toBeDisabled();
  await page.getByLabel('Email professionnel').fill(` ${email.toUpperCase()}`);
  await expect(send).toBeEnabled();
  await send.click();
  await expect(page.getByRole('heading', { name: 'Email envoyé' })).toBeVisible();
  await expect(
    page.getByText(`Si un compte existe pour ${email}, vous recevrez un lien de réinitialisation dans quelques minutes.`),
  ).toBeVisible();

  const mail = (await devservice.outbox()).find((m) => m.recipient === email && m.kind === 'reset-password');
  const { pathname, hash } = new URL(/(http:\/\/\S+\/auth\/reset-password#\S+)/.exec(mail!.body)![1]);
  await page.goto(`${pathname}${hash}`);
  await expect(page.getByRole('heading', { name: 'Nouveau mot de passe' })).toBeVisible();
  await page.locator('#new-password').fill('nouveau-mot-de-passe');
  await page.locator('#confirm-password').fill('nouveau-mot-de-passe');
  await page.getByRole('button', { name: 'Réinitialiser mon mot de passe' }).click();
  await expect(page.getByRole('heading', { name: 'Mot de passe réinitialisé !' })).toBeVisible();
  await expect(page).toHaveURL(/\/$/, { timeout: 10_000 });

  await page.getByRole('button', { name: 'Se déconnecter de votre compte' }).click();
  await fillLogin(page, email, 'ancien-mot-de-passe');
  await page.getByRole('button', { name: 'Se connecter' }).click();
  await expect(page.getByRole('alert')).toHaveText('Email ou mot de passe incorrect.');
  await page.locator('#login-password').fill('nouveau-mot-de-passe');
  await expect(page.getByRole('button', { name: 'Se connecter' })).toBeEnabled();
  await page.getByRole('button', { name: 'Se connecter' }).click();
  await expect(page).toHaveURL(/\/$/);
});

test('Google sign-in, which the stand-in cannot offer, comes back to the sign-in screen with its reason', async ({ page }) => {
  await page.goto('/login');
  await page.getByRole('button', { name: 'Continuer avec Google' }).click();
  await page.waitForURL(/\/auth\/callback/);
  await expect(page).toHaveURL(/\/login$/);
  await expect(page.getByRole('alert')).toHaveText(
    "La connexion Google n'est pas disponible sur le service local. Utilisez votre email professionnel.",
  );
});
