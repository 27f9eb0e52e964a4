// The playlist and library screens end to end: a shop's own playlist from creation
// to deletion while it plays and is scheduled, follow and duplicate against the
// local stand-in service, and banned tracks that never play again.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from '@playwright/test';
import { expect, seedFirstRunDone, test, useDevService } from './support/devservice';
import { routeToneAudio, seedPlayer, storedPlayerState } from './support/player-audio';
import { drop, moveOver, pickUp } from './support/sortable';

const COVER = join(dirname(fileURLToPath(import.meta.url)), '../public/covers/playlists/morning-coffee.jpg');

const stored = <T,>(page: Page, key: string) =>
  page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? 'null'), key) as Promise<T>;
const currentId = async (page: Page) => (await storedPlayerState(page))?.currentTrack?.id;
const options = (page: Page) => page.getByRole('button', { name: "Plus d'options" });

test('a playlist of the shop: create, fill, reorder, play, edit with a cover, delete while playing and scheduled', async ({ page, devservice }) => {
  test.setTimeout(90_000);
  await useDevService(page, devservice);
  await routeToneAudio(page, 30);
  await seedFirstRunDone(page);

  await page.goto('/library/playlists');
  await page.getByRole('textbox', { name: 'Nom de la nouvelle playlist' }).fill('  Terrasse  ');
  await page.getByRole('button', { name: 'Créer', exact: true }).click();
  await expect(page.getByText('Playlist "Terrasse" créée')).toBeVisible();
  const [created] = await stored<{ id: string }[]>(page, 'tunevara:user-playlists');

  // Morning Coffee (tracks 1, 3, 5) into it, then again: nothing more goes in, and it says so.
  await page.goto('/playlist/morning-coffee');
  for (const text of ['3 morceaux ajoutés à "Terrasse"', 'Ces morceaux sont déjà dans "Terrasse"']) {
    await options(page).click();
    await page.getByRole('menuitem', { name: 'Ajouter à la playlist' }).click();
    await page.getByRole('menuitem', { name: 'Terrasse' }).click();
    await expect(page.getByText(text)).toBeVisible();
  }

  await page.goto('/library/playlists');
  await page.getByRole('button', { name: /Terrasse\s*3 morceaux/ }).click();
  await expect(page).toHaveURL(`/playlist/${created.id}`);
  await expect(page.getByRole('heading', { level: 1, name: 'Terrasse' })).toBeVisible();

  // Keyboard reorder on the first row's handle: Café du Matin goes below Bossa do Sol.
  const handle = page.getByRole('button', { name: 'Déplacer Café du Matin' });
  await handle.focus();
  await pickUp(page);
  // Dropped only once the sorter has the row over the next one.
  await moveOver(page, 'ArrowDown');
  await drop(page);
  await expect.poll(async () => (await stored<{ trackIds: number[] }[]>(page, 'tunevara:user-playlists'))[0].trackIds).toEqual([3, 1, 5]);

  // The schedule uses it at 08:00 and 09:00 on Monday.
  await page.evaluate((id) => {
    const record = {
      _v: 1,
      engineState: 'idle',
      sets: [{ id: 's1', days: [1], grid: { '08:00': id, '09:00': id, '10:00': 'movement' }, createdAt: 1, updatedAt: 1 }],
    };
    localStorage.setItem('tunevara:schedule-v1', JSON.stringify(record));
    window.dispatchEvent(new Event('tunevara:schedule-changed')); // the schedule store re-reads its key
  }, created.id);

  await page.getByRole('button', { name: "Lecture — mode Lecture dans l'ordre" }).click();
  await expect(page.getByRole('button', { name: 'Mettre en pause : Bossa do Sol' })).toBeVisible();
  expect((await storedPlayerState(page))?.playlist.map((t) => t.id)).toEqual([3, 1, 5]);

  // Edit: a file that is not an image, one too large, then a real photo.
  await options(page).click();
  await page.getByRole('menuitem', { name: 'Modifier les informations' }).click();
  const dialog = page.getByRole('dialog', { name: 'Modifier les informations' });
  const file = dialog.getByLabel('Photo de la playlist');
  await file.setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('bonjour') });
  await expect(dialog.getByRole('alert')).toHaveText("Ce fichier n'est pas une image.");
  await file.setInputFiles({ name: 'huge.jpg', mimeType: 'image/jpeg', buffer: Buffer.alloc(9 * 1024 * 1024) });
  await expect(dialog.getByRole('alert')).toHaveText('Image trop grande (8 MB max).');
  await file.setInputFiles({ name: 'broken.png', mimeType: 'image/png', buffer: Buffer.from('not a png') });
  await expect(dialog.getByRole('alert')).toHaveText('Impossible de lire cette image.');
  await expect(dialog.getByRole('button', { name: 'Ajouter une photo' })).toBeVisible();
  await file.setInputFiles({ name: 'cover.jpg', mimeType: 'image/jpeg', buffer: readFileSync(COVER) });
  await expect(dialog.getByRole('button', { name: 'Changer la photo' })).toBeVisible();
  await dialog.getByLabel('Nom de la playlist').fill('Terrasse été');
  await dialog.getByLabel('Description').fill('Fin de journée');
  await dialog.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(dialog).toHaveCount(0);
  await expect(page.getByRole('heading', { level: 1, name: 'Terrasse été' })).toBeVisible();
  await expect(page.locator('.playlist-desc')).toHaveText('Fin de journée');
  const [edited] = await stored<{ name: string; cover: string }[]>(page, 'tunevara:user-playlists');
  expect(edited.name).toBe('Terrasse été');
  expect(edited.cover).toMatch(/^data:image\/jpeg;base64,/);
  expect(edited.cover.length).toBeLessThanOrEqual(60_000);
  await expect(page.locator('.playlist-header img')).toHaveAttribute('src', edited.cover);

  // Delete: an in-page confirmation; the grid cells go, the music goes on.
  await options(page).click();
  await page.getByRole('menuitem', { name: 'Supprimer la playlist' }).click();
  const confirm = page.getByRole('alertdialog', { name: 'Supprimer la playlist ?' });
  await expect(confirm).toContainText('La playlist Terrasse été sera supprimée définitivement. Cette action est irréversible.');
  await confirm.getByRole('button', { name: 'Supprimer' }).click();
  await expect(page).toHaveURL(/\/library$/);
  expect(await stored<unknown[]>(page, 'tunevara:user-playlists')).toEqual([]);
  const schedule = await stored<{ sets: { grid: Record<string, string> }[] }>(page, 'tunevara:schedule-v1');
  expect(schedule.sets[0].grid).toEqual({ '10:00': 'movement' });
  await expect(page.getByRole('button', { name: 'Mettre en pause : Bossa do Sol' })).toBeVisible();
  const deck = await page.evaluate(() => [...document.querySelectorAll('audio')].some((a) => !a.paused));
  expect(deck).toBe(true);
});

test('catalogue: pin, follow and duplicate against the service', async ({ page, devservice }) => {
  await useDevService(page, devservice);
  await seedFirstRunDone(page);
  await devservice.clearRequests();
  await page.goto('/library');
  await expect(page.getByRole('tab', { name: 'Catalogue', selected: true })).toBeVisible();
  const cards = page.locator('.library-card');
  await expect(cards.first()).toBeVisible();
  const last = (await cards.nth(2).locator('.library-card-name').textContent())!;

  await page.getByRole('button', { name: `Épingler ${last}` }).click();
  await expect(page.getByRole('button', { name: `Désépingler ${last}` })).toBeVisible();
  await expect(cards.first().locator('.library-card-name')).toHaveText(last);

  await page.getByRole('button', { name: `Suivre la playlist ${last}` }).click();
  const dialog = page.getByRole('dialog', { name: /à votre bibliothèque/ });
  await expect(dialog.getByRole('radio', { name: /Suivre/ })).toHaveAttribute('aria-checked', 'true');
  await dialog.getByRole('button', { name: 'Suivre', exact: true }).click();
  await expect(page.getByText(`"${last}" ajoutée à votre bibliothèque`)).toBeVisible();
  await expect(dialog).toHaveCount(0);

  const first = (await cards.nth(1).locator('.library-card-name').textContent())!;
  await page.getByRole('button', { name: `Suivre la playlist ${first}` }).click();
  await dialog.getByRole('radio', { name: /Dupliquer/ }).click();
  await expect(dialog.getByText('Vous démarrez avec une copie figée.', { exact: false })).toBeVisible();
  await dialog.getByRole('button', { name: 'Dupliquer', exact: true }).click();
  await expect(page.getByText(`"${first} (copie)" dupliquée dans votre bibliothèque`)).toBeVisible();

  // The choice stays while the screen is open.
  await page.getByRole('button', { name: `Suivre la playlist ${first}` }).click();
  await expect(page.getByRole('dialog', { name: /à votre bibliothèque/ }).getByRole('radio', { name: /Dupliquer/ })).toHaveAttribute('aria-checked', 'true');
  await page.getByRole('dialog', { name: /à votre bibliothèque/ }).getByRole('button', { name: 'Annuler' }).click();

  const paths = (await devservice.requests()).map((r) => r.path).join(' ');
  for (const p of ['playlists.pinDefault', 'playlists.followDefault', 'playlists.duplicateDefault']) expect(paths).toContain(p);
  // Neither call changes the local library.
  expect(await stored<unknown>(page, 'tunevara:user-playlists')).toBeNull();

  // The same follow from a catalog playlist's own screen.
  await page.goto('/playlist/zen-wellness');
  await page.getByRole('button', { name: 'Suivre la playlist Zen Wellness' }).click();
  await page.getByRole('dialog', { name: /à votre bibliothèque/ }).getByRole('button', { name: 'Suivre', exact: true }).click();
  await expect(page.getByText('"Zen Wellness" ajoutée à votre bibliothèque')).toBeVisible();
});

test('a banned track never plays again: in a list, in shuffle, in smart mode', async ({ page, devservice }) => {
  test.setTimeout(90_000);
  await useDevService(page, devservice);
  await routeToneAudio(page, 30);
  await seedPlayer(page, { trackIds: [1, 3, 5] });
  await page.goto('/');
  await page.getByRole('button', { name: 'Lire : Café du Matin' }).click();
  await expect(page.getByRole('button', { name: 'Mettre en pause : Café du Matin' })).toBeVisible();

  // Banned from the player bar while it plays: the next track takes over at once.
  await page.getByRole('button', { name: 'Bannir Café du Matin' }).click();
  await expect(page.getByRole('button', { name: 'Mettre en pause : Bossa do Sol' })).toBeVisible();
  expect(await stored<number[]>(page, 'tunevara:banned')).toEqual([1]);

  // In a list: Morning Coffee (1, 3, 5) plays without it, even from its own row.
  await page.goto('/playlist/morning-coffee');
  await expect(page.getByRole('row', { name: /Lire Café du Matin/ })).toContainText('Banni');
  await page.getByRole('button', { name: "Lecture — mode Lecture dans l'ordre" }).click();
  await expect.poll(() => currentId(page)).toBe(3);
  expect((await storedPlayerState(page))?.playlist.map((t) => t.id)).toEqual([3, 5]);
  await page.getByRole('row', { name: /Lire Café du Matin/ }).click();
  await expect.poll(() => currentId(page)).toBe(3);

  const heard = new Set<number>();
  const skipThrough = async (times: number) => {
    for (let i = 0; i < times; i++) {
      const before = await currentId(page);
      await page.getByRole('button', { name: 'Piste suivante' }).click();
      await expect.poll(() => currentId(page)).not.toBe(before);
      heard.add((await currentId(page))!);
    }
  };

  // Shuffle from the playlist's mode menu, then the player's shuffle mode.
  await page.getByRole('button', { name: /Mode actuel : Lecture dans l'ordre/ }).click();
  await page.getByRole('menuitem', { name: /Lecture aléatoire/ }).click();
  await expect(page.getByRole('button', { name: 'Lecture — mode Lecture aléatoire' })).toBeVisible();
  expect((await storedPlayerState(page))?.playlist.map((t) => t.id).sort()).toEqual([3, 5]);
  await page.getByRole('button', { name: "Lecture dans l'ordre" }).click(); // the bar's mode: to shuffle
  await expect(page.getByRole('button', { name: 'Lecture aléatoire', exact: true })).toBeVisible();
  await skipThrough(6);

  // Smart play: a mood arc over the whole catalog, and smart picks after it.
  await page.getByRole('button', { name: /Mode actuel : Lecture aléatoire/ }).click();
  await page.getByRole('menuitem', { name: /Lecture intelligente/ }).click();
  const arc = (await storedPlayerState(page))!.playlist.map((t) => t.id);
  expect(arc.length).toBeGreaterThan(3);
  expect(arc).not.toContain(1);
  await page.getByRole('button', { name: 'Lecture aléatoire', exact: true }).click(); // the bar's mode: to smart
  await skipThrough(arc.length - 1);
  expect(heard.has(1)).toBe(false);

  // Lifted in the library's banned tab.
  await page.goto('/library/banned');
  await expect(page.getByRole('list', { name: '1 piste' })).toContainText('Café du Matin');
  await page.getByRole('button', { name: 'Débannir' }).click();
  await expect(page.getByText('Aucune track bannie')).toBeVisible();
  expect(await stored<number[]>(page, 'tunevara:banned')).toEqual([]);
});

test('a playlist whose every track is banned says so and plays nothing', async ({ page }) => {
  await seedFirstRunDone(page, { 'tunevara:banned': '[1,3,5]' });
  await page.goto('/playlist/morning-coffee');
  await expect(page.getByRole('status').filter({ hasText: 'Tous les morceaux de cette liste sont bannis.' })).toBeVisible();
  await page.getByRole('button', { name: "Lecture — mode Lecture dans l'ordre" }).click();
  await expect(page.locator('[data-sonner-toast]').filter({ hasText: 'Tous les morceaux de cette liste sont bannis.' })).toBeVisible();
  expect((await storedPlayerState(page))?.currentTrack ?? null).toBeNull();
});

test('library track tabs: favourites sorted, history cleared, empty states that lead somewhere', async ({ page }) => {
  await seedFirstRunDone(page, {
    'tunevara:liked': '[8,1,4]',
    'tunevara:hint-create': 'true', // the sidebar's tip would cover the rows
    'tunevara:history': JSON.stringify([
      { trackId: 2, playedAt: Date.parse('2026-03-02T10:00:00') },
      { trackId: 99, playedAt: 1 },
      { trackId: 5, playedAt: Date.parse('2026-03-01T09:00:00') },
    ]),
  });
  await page.goto('/library?tab=favorites');
  await expect(page.getByRole('tab', { name: 'Favoris', selected: true })).toBeVisible();
  const list = page.getByRole('list', { name: '3 pistes' });
  const titles = list.locator('.library-track-title');
  await expect(titles).toHaveText(['Power Pulse', 'Café du Matin', 'Zen Garden']); // the order they were liked
  await page.getByLabel('Trier par :').selectOption('title');
  await expect(titles).toHaveText(['Café du Matin', 'Power Pulse', 'Zen Garden']);
  await list.getByRole('button', { name: 'Lire Zen Garden' }).click();
  await expect.poll(async () => (await storedPlayerState(page))?.playlist.map((t) => t.id)).toEqual([4]);
  await expect(list.getByRole('img', { name: 'Lecture en cours' })).toBeVisible();

  await page.getByRole('tab', { name: 'Historique' }).click();
  await expect(page).toHaveURL(/\/library\/history$/);
  // Playing Zen Garden put it first; the unknown id 99 is left out.
  await expect(page.getByRole('list', { name: '3 pistes' }).locator('.library-track-title')).toHaveText([
    'Zen Garden',
    'Dîner aux Chandelles',
    'Soft Afternoon',
  ]);
  await expect(page.getByRole('list', { name: '3 pistes' })).toContainText('Joué 02/03/2026');
  await page.getByRole('button', { name: "Effacer l'historique" }).click();
  await expect(page.getByText('Historique effacé')).toBeVisible();
  await page.getByRole('button', { name: 'Lancer une lecture' }).click();
  await expect(page).toHaveURL(/\/$/);

  await page.goto('/library/playlists');
  await page.getByRole('button', { name: 'Découvrir les playlists Tunevara' }).click();
  await expect(page).toHaveURL(/\/playlists$/);
});
