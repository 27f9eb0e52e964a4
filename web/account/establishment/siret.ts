// SIRET rules of the establishment identity: 14 digits (spaces ignored) whose
// last one is the Luhn key of the other thirteen. La Poste's establishments
// share one SIREN and follow their own key: the sum of the digits is a multiple of 5.

export const SIRET_LENGTH_MESSAGE = 'Le SIRET doit contenir exactement 14 chiffres';
export const SIRET_KEY_MESSAGE = 'Ce SIRET est invalide : vérifiez les chiffres saisis';

/** What the input accepts: digits and spaces, at most this many characters. */
export const SIRET_INPUT_MAX = 17;

const LA_POSTE_SIREN = '356000000';

/** The value without any whitespace. */
export function compactSiret(value: string): string {
  return value.replace(/\s+/g, '');
}

/** Luhn check over a string of digits. */
export function passesLuhn(digits: string): boolean {
  let sum = 0;
  for (let i = 0; i < digits.length; i++) {
    let d = digits.charCodeAt(digits.length - 1 - i) - 48;
    if (i % 2 === 1) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  return sum % 10 === 0;
}

function passesLaPosteKey(digits: string): boolean {
  let sum = 0;
  for (const c of digits) sum += c.charCodeAt(0) - 48;
  return sum % 5 === 0;
}

/** The message to show under the field, or null (an empty field shows none). */
export function siretProblem(value: string): string | null {
  const siret = compactSiret(value);
  if (siret === '') return null;
  if (!/^\d{14}$/.test(siret)) return SIRET_LENGTH_MESSAGE;
  const keyOk = siret.startsWith(LA_POSTE_SIREN) ? passesLaPosteKey(siret) : passesLuhn(siret);
  return keyOk ? null : SIRET_KEY_MESSAGE;
}

export function isValidSiret(value: string): boolean {
  return compactSiret(value) !== '' && siretProblem(value) === null;
}

/** Keeps only what the field accepts (digits and spaces), cut to its length. */
export function siretInput(value: string): string {
  return value.replace(/[^\d ]/g, '').slice(0, SIRET_INPUT_MAX);
}
