// Calendar dates in the salesperson's own time zone.

const pad = (n: number) => String(n).padStart(2, '0');

/** Today's date where the device is (YYYY-MM-DD), not the UTC date. */
export function localIsoDate(now: Date = new Date()): string {
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}
