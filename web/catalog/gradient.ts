// A colour gradient for anything that has no picture, chosen from its name.

/** Twelve [from, to] colour pairs. */
export const gradientPalette: readonly (readonly [string, string])[] = Object.freeze([
  ['#C28B5C', '#8B5E3C'],
  ['#4A0E4E', '#8B1A8C'],
  ['#006D6F', '#00A3A5'],
  ['#D17BB0', '#9B4D80'],
  ['#FF7F50', '#CC5522'],
  ['#FF4500', '#CC2200'],
  ['#3A7BD5', '#1A4A9C'],
  ['#2ECC71', '#1A7A44'],
  ['#F39C12', '#C0770A'],
  ['#E74C3C', '#A93226'],
  ['#9B59B6', '#6C3483'],
  ['#1ABC9C', '#148F77'],
] as const);

/** djb2-xor over UTF-16 code units, 32-bit signed arithmetic, absolute value. */
export function nameHash(name: string): number {
  let h = 5381;
  for (let i = 0; i < name.length; i++) h = Math.imul(h, 33) ^ name.charCodeAt(i);
  return Math.abs(h);
}

export function gradientForName(name?: string | null, angle = 135): string {
  const key = name ? name : 'default';
  const [from, to] = gradientPalette[nameHash(key) % gradientPalette.length];
  return `linear-gradient(${angle}deg, ${from} 0%, ${to} 100%)`;
}
