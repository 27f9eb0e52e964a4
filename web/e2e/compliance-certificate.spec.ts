// The certificate section against a private stand-in service: the identity
// completed from the settings alone, then the PDF downloaded.
import { readFileSync } from 'node:fs';
import { expect, seedFirstRunDone, test, useDevService } from './support/devservice';

test.beforeEach(async ({ page, devservice }) => {
  await useDevService(page, devservice);
  await seedFirstRunDone(page);
});

test('"Compléter mon profil" opens the identity alone; the certificate then downloads', async ({ page, devservice }) => {
  await page.goto('/certificate');
  const section = page.getByRole('region', { name: 'Mon Certificat de diffusion' });
  await expect(section.getByText("Complétez votre profil d'établissement pour générer votre certificat de diffusion.")).toBeVisible();
  await section.getByRole('button', { name: 'Compléter mon profil' }).click();

  const dialog = page.getByRole('dialog', { name: "Mon profil d'établissement" });
  await dialog.getByLabel('Raison sociale').fill('SAS Le Comptoir');
  await dialog.getByLabel('SIRET').fill('732 829 320 00075');
  await expect(dialog.getByText('Ce SIRET est invalide : vérifiez les chiffres saisis')).toBeVisible();
  await dialog.getByLabel('SIRET').fill('732 829 320 00074');
  await dialog.getByLabel('Nom du gérant / représentant').fill('Claire Martin');
  await dialog.getByLabel("Adresse de l'établissement").fill('12 rue de la Paix, 75002 Paris');
  await dialog.getByLabel('Zone(s) sonorisée(s)').fill('Salle');
  await dialog.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(dialog).toHaveCount(0);
  // Not a new onboarding.
  await expect(page.getByRole('dialog', { name: 'Bienvenue sur Tunevara' })).toHaveCount(0);

  const number = section.locator('.certificate-number');
  await expect(number).toHaveText(/^TNV-/);
  const certificate = (await number.textContent())!;
  await expect(section.getByRole('link', { name: new RegExp(`/verify/${certificate}$`) })).toHaveAttribute('href', `${devservice.url}/verify/${certificate}`);

  const downloadButton = section.getByRole('button', { name: 'Télécharger mon Certificat (PDF)' });
  const [download] = await Promise.all([page.waitForEvent('download'), downloadButton.click()]);
  expect(download.suggestedFilename()).toBe(`certificat-tunevara-${certificate}.pdf`);
  const bytes = readFileSync((await download.path())!);
  expect(bytes.subarray(0, 5).toString('latin1')).toBe('%PDF-');
  expect(bytes.toString('latin1')).toContain(certificate);

  // A refused answer: the French error, the button usable again.
  await devservice.failNext('/api/certificate/download', 404);
  await downloadButton.click();
  await expect(page.getByText('Certificat introuvable. Régénérez-le depuis votre profil.')).toBeVisible();
  await expect(downloadButton).toBeEnabled();
});
