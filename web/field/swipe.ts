// A prospect row's touch gestures: tap, long press, horizontal swipe, or a
// vertical drag that belongs to the list's scrolling.

export const LONG_PRESS_MS = 500;
export const MOVE_SLOP_PX = 5;
export const MAX_OFFSET_PX = 96;
export const SWIPE_RATIO = 0.35;
export const FALLBACK_ROW_WIDTH = 375;

export type SwipeOutcome = 'right' | 'left' | null;

/** What a release does: a travel of at least 35 % of the row's width either way. */
export function swipeOutcome(travel: number, rowWidth: number): SwipeOutcome {
  const width = rowWidth > 0 ? rowWidth : FALLBACK_ROW_WIDTH;
  if (travel >= width * SWIPE_RATIO) return 'right';
  if (travel <= -width * SWIPE_RATIO) return 'left';
  return null;
}

/** The row's shown offset: it follows the finger, at most 96 px either way. */
export function shownOffset(travel: number): number {
  return Math.max(-MAX_OFFSET_PX, Math.min(MAX_OFFSET_PX, travel));
}

export type DragMode = 'undecided' | 'swipe' | 'scroll';

/** Once the finger has moved past the slop, the dominant direction decides for the whole gesture. */
export function dragMode(current: DragMode, dx: number, dy: number): DragMode {
  if (current !== 'undecided') return current;
  if (Math.abs(dx) <= MOVE_SLOP_PX && Math.abs(dy) <= MOVE_SLOP_PX) return 'undecided';
  return Math.abs(dy) > Math.abs(dx) ? 'scroll' : 'swipe';
}
