import { expect, test, type Page } from '@playwright/test';
import { seedReturningShop, storedPlayer } from './support/home-fixtures';

/** Stands in for the platform's speech service, which no test machine can reach. */
async function fakeSpeech(page: Page, outcome: { transcript?: string; error?: string }) {
  await page.addInitScript((o) => {
    class FakeRecognition {
      lang = '';
      continuous = true;
      interimResults = false;
      maxAlternatives = 0;
      onresult: ((e: unknown) => void) | null = null;
      onerror: ((e: unknown) => void) | null = null;
      onend: (() => void) | null = null;
      start() {
        (window as unknown as { __speech: unknown }).__speech = {
          lang: this.lang,
          continuous: this.continuous,
          interimResults: this.interimResults,
          maxAlternatives: this.maxAlternatives,
        };
        setTimeout(() => {
          if (o.error) {
            this.onerror?.({ error: o.error });
          } else {
            const words = o.transcript!.split(' ');
            const result = (text: string, isFinal: boolean) => {
              const r = [{ transcript: text }] as unknown as { isFinal: boolean };
              r.isFinal = isFinal;
              return { resultIndex: 0, results: [r] };
            };
            this.onresult?.(result(words.slice(0, 2).join(' '), false));
            setTimeout(() => {
              this.onresult?.(result(o.transcript!, true));
              this.onend?.();
            }, 400);
            return;
          }
          this.onend?.();
        }, 300);
      }
      stop() {
        this.onend?.();
      }
      abort() {}
    }
    const w = window as unknown as { SpeechRecognition: unknown; webkitSpeechRecognition: unknown };
    w.SpeechRecognition = FakeRecognition;
    w.webkitSpeechRecognition = FakeRecognition;
  }, outcome);
}

test.describe('home search bar', () => {
  test.beforeEach(async ({ page }) => {
    await seedReturningShop(page);
  });

  test('the tempo chip "90–120 BPM" lists the five matching tracks under "Tracks (filtré)"', async ({ page }) => {
    await page.goto('/');
    await page.getByRole('searchbox', { name: 'Rechercher' }).focus();
    const chips = page.getByRole('group', { name: 'Filtres' });
    await chips.getByRole('button', { name: '90–120 BPM' }).click();

    const tracks = page.getByRole('region', { name: 'Tracks (filtré)' });
    await expect(tracks.locator('.inline-search-row-title')).toHaveText([
      'Café du Matin',
      'Bossa do Sol',
      'Boutique Stroll',
      'Late Night Groove',
      'The Trip',
    ]);
    await expect(chips.getByRole('button', { name: '90–120 BPM' })).toHaveAttribute('aria-pressed', 'true');

    // another tempo chip replaces the range; the same chip again clears it
    await chips.getByRole('button', { name: '≥120 BPM' }).click();
    await expect(tracks.locator('.inline-search-row-title')).toHaveText(['Power Pulse']);
    await chips.getByRole('button', { name: '≥120 BPM' }).click();
    await expect(page.getByRole('region', { name: /^Tracks/ })).toHaveCount(0);

    // genre and energy chips together; nothing left gives the filtered empty text
    await chips.getByRole('button', { name: 'edm' }).click();
    await chips.getByRole('button', { name: '≤40 energy' }).click();
    await expect(page.getByText('Aucun résultat avec ces filtres')).toBeVisible();
    await page.getByRole('button', { name: 'Effacer tous les filtres' }).click();
    await expect(page.getByText('Aucun résultat avec ces filtres')).toBeHidden();
  });

  test('typing searches; choosing a track plays it alone, remembers the search and writes q', async ({ page }) => {
    await page.goto('/');
    const field = page.getByRole('searchbox', { name: 'Rechercher' });
    await field.fill('j');
    await expect(page.getByText('Aucun résultat pour "j"')).toBeVisible();
    await field.fill('grand');
    await page.getByRole('region', { name: 'Tracks' }).getByRole('button', { name: /Grand Hotel/ }).click();

    await expect.poll(async () => (await storedPlayer(page))?.currentTrack?.id).toBe(7);
    expect((await storedPlayer(page))!.playlist.map((t) => t.id)).toEqual([7]);
    await expect(page).toHaveURL('/?q=grand');
    await expect(field).toHaveValue('');
    expect(await page.evaluate(() => localStorage.getItem('tunevara:recent-searches'))).toBe('["grand"]');

    // The recent search comes back on focus; choosing it refills the field.
    await field.focus();
    const recent = page.getByRole('region', { name: 'Recherches récentes' });
    await recent.getByRole('button', { name: 'grand', exact: true }).click();
    await expect(field).toHaveValue('grand');
    await expect(field).toBeFocused();
    await field.fill('');
    await recent.getByRole('button', { name: 'Supprimer "grand" des recherches récentes' }).click();
    await expect(page.getByRole('region', { name: 'Recherches récentes' })).toHaveCount(0);
    expect(await page.evaluate(() => localStorage.getItem('tunevara:recent-searches'))).toBe('[]');
  });

  test('playlists and genres from the bar; q on arrival fills the field; a press outside closes', async ({ page }) => {
    await page.goto('/?q=lounge');
    const field = page.getByRole('searchbox', { name: 'Rechercher' });
    await expect(field).toHaveValue('lounge');
    await field.focus();
    await page.getByRole('region', { name: 'Genres' }).getByRole('button', { name: 'lounge' }).click();
    await expect(page).toHaveURL('/explorer?genre=lounge');

    await page.goto('/');
    await page.getByRole('searchbox', { name: 'Rechercher' }).fill('cocktail');
    await expect(page.getByRole('region', { name: 'Playlists', exact: true })).toBeVisible();
    await page.mouse.click(1150, 150); // beside the panel, on the greeting card
    await expect(page.getByRole('region', { name: 'Playlists', exact: true })).toHaveCount(0);
    await page.getByRole('searchbox', { name: 'Rechercher' }).focus();
    await page.getByRole('region', { name: 'Playlists', exact: true }).getByRole('button', { name: 'Cocktail Time' }).click();
    await expect(page).toHaveURL('/playlist/cocktail-time');
    const recents = await page.evaluate(() => JSON.parse(localStorage.getItem('tunevara:recent-searches')!));
    expect(recents).toEqual(['cocktail', 'lounge']);
  });

  test('voice search in French fills the field with the cleaned request', async ({ page }) => {
    await fakeSpeech(page, { transcript: "Lance du lounge s'il vous plaît" });
    await page.goto('/');
    const mic = page.getByRole('button', { name: 'Recherche vocale' });
    await expect(mic).toHaveAttribute('title', 'Recherche vocale (FR)');
    await mic.click();
    await expect(page.getByRole('button', { name: 'Arrêter la recherche vocale' })).toBeVisible();
    await expect(page.getByRole('searchbox', { name: 'Rechercher' })).toHaveAttribute('placeholder', 'Écoute en cours…');
    await expect(page.getByRole('searchbox', { name: 'Rechercher' })).toHaveValue('Lance du');
    await expect(page.getByRole('searchbox', { name: 'Rechercher' })).toHaveValue('lounge');
    await expect(page.getByRole('region', { name: 'Genres' }).getByRole('button', { name: 'lounge' })).toBeVisible();
    expect(await page.evaluate(() => (window as unknown as { __speech: unknown }).__speech)).toEqual({
      lang: 'fr-FR',
      continuous: false,
      interimResults: true,
      maxAlternatives: 1,
    });
  });

  for (const [code, text] of [
    ['not-allowed', "Microphone refusé. Autorisez l'accès au micro dans les paramètres."],
    ['no-speech', 'Aucune parole détectée.'],
    ['network', 'Erreur reconnaissance vocale: network'],
  ] as const) {
    test(`voice error ${code} is shown under the field`, async ({ page }) => {
      await fakeSpeech(page, { error: code });
      await page.goto('/');
      await page.getByRole('searchbox', { name: 'Rechercher' }).fill('jazz');
      await page.getByRole('button', { name: 'Recherche vocale' }).click();
      await expect(page.getByRole('alert').filter({ hasText: text })).toBeVisible();
      await expect(page.getByRole('searchbox', { name: 'Rechercher' })).toHaveValue('jazz');
    });
  }

  test('no microphone button without speech recognition', async ({ page }) => {
    await page.addInitScript(() => {
      delete (window as unknown as { webkitSpeechRecognition?: unknown }).webkitSpeechRecognition;
      delete (window as unknown as { SpeechRecognition?: unknown }).SpeechRecognition;
    });
    await page.goto('/');
    await expect(page.getByRole('searchbox', { name: 'Rechercher' })).toBeVisible();
    await expect(page.getByRole('button', { name: 'Recherche vocale' })).toHaveCount(0);
  });
});
