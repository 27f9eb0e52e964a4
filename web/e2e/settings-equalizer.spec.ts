// The equaliser as a listener hears it: measured on the app's master with an
// AudioWorklet tap while a steady sine tone plays.
import { expect, test, type Page } from '@playwright/test';
import { audibleChromium, decks, routeToneAudio, seedPlayer } from './support/player-audio';
import { audioFrame, blockPeaksDb, installMasterTap, recorded, toneLevelDb } from './support/master-tap';

test.use(audibleChromium);

const playBtn = (page: Page) => page.getByRole('button', { name: 'Lire : Café du Matin' });
const pauseBtn = (page: Page) => page.getByRole('button', { name: 'Mettre en pause : Café du Matin' });
const presetSelect = (page: Page) => page.getByTestId('eq-preset-select');

/** Waits until the playing deck is `seconds` into its track (on the media clock, not the wall clock). */
async function playedPast(page: Page, seconds: number) {
  await expect.poll(async () => Math.max(-1, ...(await decks(page)).filter((d) => !d.paused).map((d) => d.time))).toBeGreaterThan(seconds);
}

/** Level of `freq` over 200 ms of what the master plays now. */
async function levelNow(page: Page, freq: number): Promise<number> {
  const from = (await audioFrame(page)) + 4_800;
  return toneLevelDb(await recorded(page, from, 9_600), freq);
}

async function openSettingsPlaying(page: Page, freq: number) {
  await routeToneAudio(page, 60, {}, () => freq);
  await seedPlayer(page, { trackIds: [1, 2] });
  await page.goto('/settings');
  await installMasterTap(page);
  await playBtn(page).click();
  await expect(pauseBtn(page)).toBeVisible();
  // Past the start of the track.
  await playedPast(page, 0.7);
}

test.describe('equaliser', () => {
  test('a preset audibly lifts its bands, and flat takes them back', async ({ page }) => {
    test.setTimeout(60_000);
    await openSettingsPlaying(page, 64);
    const flat = await levelNow(page, 64);
    expect(flat).toBeGreaterThan(-40);

    await presetSelect(page).selectOption('bar');
    // Measured once the preset has reached the output.
    await expect.poll(() => levelNow(page, 64)).toBeGreaterThan(flat + 5);
    const bar = await levelNow(page, 64);
    console.log(`64 Hz tone: flat ${flat.toFixed(2)} dB, preset bar ${bar.toFixed(2)} dB (+${(bar - flat).toFixed(2)} dB)`);
    // 32 and 64 Hz at +5 dB, 125 Hz at +3 dB: their peaks add up around 64 Hz.
    expect(bar - flat).toBeGreaterThan(5);
    expect(bar - flat).toBeLessThan(10);

    await presetSelect(page).selectOption('flat');
    await expect.poll(async () => Math.abs((await levelNow(page, 64)) - flat)).toBeLessThan(0.3);
  });

  test('the biggest jump of one band is a ramp, not a step', async ({ page }) => {
    test.setTimeout(60_000);
    await openSettingsPlaying(page, 1000);
    const before = await levelNow(page, 1000);
    const from = (await audioFrame(page)) + 2_400;
    // The change lands after the recording's start, on the audio clock.
    await expect.poll(() => audioFrame(page)).toBeGreaterThan(from);
    await page.getByRole('slider', { name: '1kHz: 0 dB' }).fill('12');
    await expect(page.getByRole('slider', { name: '1kHz: +12 dB' })).toBeVisible();
    const samples = await recorded(page, from, 48_000);
    const after = await levelNow(page, 1000);
    // One block = one period of the tone: its peak is the tone's amplitude.
    const peaks = blockPeaksDb(samples, 48);
    const jumps = peaks.slice(1).map((p, i) => Math.abs(p - peaks[i]));
    const biggest = Math.max(...jumps);
    console.log(`1 kHz band 0 → +12 dB: level ${before.toFixed(2)} → ${after.toFixed(2)} dB, biggest change in 1 ms ${biggest.toFixed(2)} dB`);
    expect(after - before).toBeGreaterThan(11);
    expect(after - before).toBeLessThan(13);
    // 12 dB over the 30 ms ramp is about 0.4 dB a millisecond; a step would be the whole 12 dB at once.
    expect(biggest).toBeLessThan(2);
  });

  test('a preset survives a restart and is in the graph before the first note', async ({ page }) => {
    test.setTimeout(60_000);
    await routeToneAudio(page, 60, {}, () => 64);
    await seedPlayer(page, { trackIds: [1, 2] });
    await page.goto('/settings');
    await presetSelect(page).selectOption('bar');
    await page.reload();
    await expect(presetSelect(page)).toHaveValue('bar');
    await installMasterTap(page);
    // Nothing has played yet in this run, and the filters already hold the preset.
    const gains = await page.evaluate(() =>
      (window as unknown as { __audio: { eqFiltersRef: { current: BiquadFilterNode[] } } }).__audio.eqFiltersRef.current.map((f) => f.gain.value),
    );
    expect(gains).toEqual([5, 5, 3, 2, 0, 0, 1, 2, 3, 3]);
    const start = await audioFrame(page);
    await playBtn(page).click();
    await expect(pauseBtn(page)).toBeVisible();
    await playedPast(page, 0.7);
    const boosted = await levelNow(page, 64);
    // The first note already carries the preset: its level is the steady boosted one, not the flat one 7 dB lower.
    const first = await recorded(page, start, 48_000);
    const onset = first.findIndex((x) => Math.abs(x) > 0.001);
    expect(onset).toBeGreaterThanOrEqual(0);
    const firstNote = toneLevelDb(first.slice(onset + 2_400, onset + 12_000), 64);
    expect(Math.abs(firstNote - boosted)).toBeLessThan(1);
    await presetSelect(page).selectOption('flat');
    await expect.poll(async () => boosted - (await levelNow(page, 64))).toBeGreaterThan(5);
    const flat = await levelNow(page, 64);
    console.log(`after a restart: first note ${firstNote.toFixed(2)} dB, preset bar ${boosted.toFixed(2)} dB, flat ${flat.toFixed(2)} dB`);
    expect(boosted - flat).toBeGreaterThan(5);
  });
});
