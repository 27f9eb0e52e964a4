// The schedule's reading of the local calendar. Every delay is computed from local
// dates (never "now + n × 3 600 000 ms"), so midnight and daylight-saving changes
// fall where the wall clock puts them.

/** Days numbered Monday = 0 … Sunday = 6. */
export const DAY_LABELS = ['Lun', 'Mar', 'Mer', 'Jeu', 'Ven', 'Sam', 'Dim'] as const;

/** The local week day, Monday = 0 … Sunday = 6. */
export function dayNumber(date: Date): number {
  const d = date.getDay();
  return d === 0 ? 6 : d - 1;
}

/** The hour key of the local hour: "06:00" … ("00:00" … "05:00" exist but name no grid slot). */
export function hourKeyOf(date: Date): string {
  return `${String(date.getHours()).padStart(2, '0')}:00`;
}

/** The local calendar date as YYYY-MM-DD. */
export function localDateKey(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** One slot of the week as the wall clock shows it: date and hour. */
export function slotKey(date: Date): string {
  return `${localDateKey(date)} ${hourKeyOf(date)}`;
}

/**
 * The next full local hour after `date`, as the calendar gives it: on the night the
 * clocks go forward 01:30 is followed by 03:00; on the night they go back, the
 * repeated hour is skipped over, which names no grid slot anyway.
 */
export function nextFullHour(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate(), date.getHours() + 1, 0, 0, 0);
}
