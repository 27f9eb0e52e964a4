// Keyboard reordering of a sortable list (@dnd-kit): each step waits for the
// sorter's own announcement in its live region, not for a fixed time, so the
// drop lands where the row is on a fast and on a loaded machine alike.
import { expect, type Page } from '@playwright/test';

const liveRegion = (page: Page, text: RegExp) => page.locator('[id^="DndLiveRegion"]').filter({ hasText: text });

/** Space on the focused handle, then waits until the sorter has picked the row up and listens for arrows. */
export async function pickUp(page: Page): Promise<void> {
  const handle = page.locator(':focus');
  await page.keyboard.press('Space');
  await expect(handle).toHaveAttribute('aria-pressed', 'true');
  // The keyboard sensor starts listening for arrow keys in a zero-delay timer of its
  // own, set at pick-up: one more such timer in the page runs after it (timers of
  // equal delay run in order), so an arrow pressed next is not lost.
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

/** An arrow key, then waits until the sorter has the row over another one (the live
 * region keeps the latest announcement only: at pick-up, the row over itself). */
export async function moveOver(page: Page, key: 'ArrowDown' | 'ArrowUp'): Promise<void> {
  await page.keyboard.press(key);
  await expect(liveRegion(page, /Draggable item (\S+) was moved over droppable area (?!\1\.)\S+\./)).toHaveCount(1);
}

/** Space again: the row is dropped where the sorter has it. */
export async function drop(page: Page): Promise<void> {
  await page.keyboard.press('Space');
}
