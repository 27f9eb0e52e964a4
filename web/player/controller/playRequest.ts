// A play request (a track, the list it plays in, its index) with the shop's
// banned tracks left out, before it reaches the player store.
export const ALL_BANNED_TEXT = 'Tous les morceaux de cette liste sont bannis.';
export const BANNED_TRACK_TEXT = 'Ce morceau est banni : il n’est plus joué.';

/**
 * Where a play request lands once banned tracks are left out: the list without
 * them, at the requested entry, or at the first playable one after it (then
 * before it). Null when every track of the list is banned.
 */
export function playableStart<T extends { id: number }>(
  list: readonly T[],
  index: number,
  banned: ReadonlySet<number>,
): { list: T[]; index: number } | null {
  const kept: T[] = [];
  let landing = -1;
  let before = -1;
  list.forEach((t, i) => {
    if (banned.has(t.id)) return;
    if (i >= index && landing < 0) landing = kept.length;
    if (i < index && before < 0) before = kept.length;
    kept.push(t);
  });
  if (!kept.length) return null;
  return { list: kept, index: landing >= 0 ? landing : Math.max(0, before) };
}

/**
 * The track, list and index to play: the request as it is when nothing in it is
 * banned; otherwise the list without banned tracks, from the requested entry or
 * the next playable one. Null when nothing of it may play.
 */
export function playRequest<T extends { id: number }>(
  track: T,
  list: readonly T[] | null | undefined,
  index: number | undefined,
  banned: ReadonlySet<number>,
): { track: T; list: T[] | null | undefined; index: number | undefined } | null {
  const hasList = Array.isArray(list) && list.length > 0;
  const whole: readonly T[] = hasList ? list : [track];
  if (!banned.has(track.id) && !whole.some((t) => banned.has(t.id))) return { track, list: list as T[] | null | undefined, index };
  const at = hasList && Number.isInteger(index) && index! >= 0 && index! < whole.length ? index! : 0;
  const start = playableStart(whole, at, banned);
  if (!start) return null;
  return { track: start.list[start.index], list: start.list, index: start.index };
}
