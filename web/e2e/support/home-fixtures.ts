// Helpers of the end-to-end tests: a returning shop (disclosure accepted,
// onboarding and tours done) and readers of the player's stored state.
import type { Page } from '@playwright/test';

/** Local storage of a device that has been through the first-run dialogs. */
export async function seedReturningShop(page: Page, extra: Record<string, string> = {}): Promise<void> {
  const values: Record<string, string> = {
    'tunevara:ai-disclosure-acknowledged-v1': 'true',
    'tunevara:onboarded': JSON.stringify({ businessType: 'restaurant', moods: ['chill'], completedAt: 1 }),
    'tunevara:player-tour-completed-v1': '1',
    'tunevara:playlist-tour-completed-v1': '1',
    // Its local data was migrated long ago: no seeded favourites, no banner.
    'tunevara:migration-version': '2',
    ...extra,
  };
  const flag = `__seeded-${Math.random().toString(36).slice(2)}`;
  await page.addInitScript(
    ({ seed, flag }) => {
      // Only on the first load of the test, so a reload keeps what the app wrote.
      if (sessionStorage.getItem(flag)) return;
      sessionStorage.setItem(flag, '1');
      for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
    },
    { seed: values, flag },
  );
}

export interface StoredPlayer {
  currentTrack: { id: number; title: string } | null;
  playlist: { id: number }[];
  currentTrackIndex: number;
}

/** The player's persisted state (`tunevara:player`). */
export async function storedPlayer(page: Page): Promise<StoredPlayer | null> {
  return page.evaluate(() => {
    const raw = localStorage.getItem('tunevara:player');
    if (!raw) return null;
    try {
      return (JSON.parse(raw) as { state: StoredPlayer }).state;
    } catch {
      return null;
    }
  });
}

export async function storedHistory(page: Page): Promise<{ trackId: number; playedAt: number }[]> {
  return page.evaluate(() => JSON.parse(localStorage.getItem('tunevara:history') ?? '[]'));
}

/** True when some audio element of the page is playing and its clock moves. */
export async function audioIsRunning(page: Page): Promise<boolean> {
  return page.evaluate(async () => {
    const playing = () => [...document.querySelectorAll('audio')].filter((a) => !a.paused);
    const before = playing().map((a) => a.currentTime);
    if (before.length === 0) return false;
    await new Promise((r) => setTimeout(r, 600));
    return playing().some((a, i) => a.currentTime > (before[i] ?? 0));
  });
}
