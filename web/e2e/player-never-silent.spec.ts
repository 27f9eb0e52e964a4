// What a listener hears on the paths that used to go silent while the screen
// said "playing": Next on the last track, Next during a fade, a track that
// cannot start.
import { expect, test, type Page } from '@playwright/test';
import { audibleChromium, decks, engineState, routeToneAudio, seedPlayer, storedPlayerState } from './support/player-audio';

test.use(audibleChromium);

const playBtn = (page: Page, title: string) => page.getByRole('button', { name: `Lire : ${title}` });
const pauseBtn = (page: Page, title: string) => page.getByRole('button', { name: `Mettre en pause : ${title}` });
const nextBtn = (page: Page) => page.getByRole('button', { name: 'Piste suivante' });

/** The gain of the deck that plays, or -1 when none plays. */
async function playingGain(page: Page): Promise<{ file: string; gain: number }> {
  const [all, engine] = await Promise.all([decks(page), engineState(page)]);
  const i = all.findIndex((d) => !d.paused);
  if (i < 0) return { file: '', gain: -1 };
  return { file: all[i].file, gain: i === 0 ? engine.gainA : engine.gainB };
}

test.describe('never silent', () => {
  test('Next on the last track stops; the next Play is heard at full level', async ({ page }) => {
    await routeToneAudio(page, 30);
    await seedPlayer(page, { trackIds: [1, 2, 3], index: 2 });
    await page.goto('/');
    await playBtn(page, 'Bossa do Sol').click();
    await expect.poll(async () => (await playingGain(page)).gain).toBeGreaterThan(0.99);
    await nextBtn(page).click();
    await expect(playBtn(page, 'Bossa do Sol')).toBeVisible();
    await playBtn(page, 'Bossa do Sol').click();
    await expect(pauseBtn(page, 'Bossa do Sol')).toBeVisible();
    await page.waitForTimeout(500);
    expect(await playingGain(page)).toEqual({ file: '/audio/bossa_nova.mp3', gain: expect.closeTo(1, 2) });
  });

  test('Next during a fade keeps the incoming track at full level and advances once', async ({ page }) => {
    test.setTimeout(60_000);
    await routeToneAudio(page, 20, { 'jazz_cafe.mp3': 6 });
    await seedPlayer(page, { trackIds: [1, 2, 3], crossfade: 3 });
    await page.goto('/');
    await playBtn(page, 'Café du Matin').click();
    await expect
      .poll(async () => (await engineState(page)).crossfading && (await engineState(page)).gainB > 0.2, {
        timeout: 15_000,
        intervals: [20],
      })
      .toBe(true);
    await nextBtn(page).click();
    await expect(pauseBtn(page, 'Dîner aux Chandelles')).toBeVisible();
    // Past the end of the fade that was running: no second advance, the track still sounds in full.
    await page.waitForTimeout(3_500);
    expect((await storedPlayerState(page))?.currentTrack?.id).toBe(2);
    expect((await decks(page)).filter((d) => !d.paused)).toHaveLength(1);
    expect(await playingGain(page)).toEqual({ file: '/audio/lounge_dinner.mp3', gain: expect.closeTo(1, 2) });
  });

  test('a track that cannot start is reported, and the music goes on with the next one', async ({ page }) => {
    test.setTimeout(60_000);
    await routeToneAudio(page, 6);
    // Registered last, so it answers before the tone route.
    await page.route('**/audio/lounge_dinner.mp3', (route) => route.fulfill({ status: 404, body: 'absent' }));
    await seedPlayer(page, { trackIds: [1, 2, 3], crossfade: 1 });
    await page.goto('/');
    await playBtn(page, 'Café du Matin').click();
    await expect(page.getByText('Erreur audio: Dîner aux Chandelles').first()).toBeVisible({ timeout: 15_000 });
    // The failing track is skipped by the silence watchdog within its threshold plus 2 s.
    await expect(pauseBtn(page, 'Bossa do Sol')).toBeVisible({ timeout: 15_000 });
    await expect.poll(async () => (await playingGain(page)).gain).toBeGreaterThan(0.99);
    expect((await playingGain(page)).file).toBe('/audio/bossa_nova.mp3');
  });
});
