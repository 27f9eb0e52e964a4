// Voice search: turning a spoken request ("mets de la musique jazz") into the
// words worth searching for, and the French texts of recognition errors.

/** Words a spoken request wraps around what it asks for, tried in this order. */
export const VOICE_FILLER_WORDS: readonly string[] = [
  'joue',
  'jouer',
  'lance',
  'lancer',
  'mets',
  'mettre',
  'de',
  'du',
  'de la',
  "d'",
  'la',
  'le',
  'les',
  'un',
  'une',
  'des',
  'et',
  "s'il te plaît",
  "s'il vous plaît",
  'maintenant',
  'musique',
  'chanson',
  'quelque chose',
  'genre',
  'style',
  'ambiance',
];

export const VOICE_LANG = 'fr-FR';

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/**
 * Lower-cases and trims, then strips each filler word once from the start (with
 * every immediate repetition), then once from the end, in list order.
 * «mets de la musique jazz» → «jazz»; «musique de jazz» → «de jazz».
 */
export function cleanVoiceText(text: string): string {
  let out = text.toLowerCase().trim();
  for (const word of VOICE_FILLER_WORDS) {
    out = out.replace(new RegExp(`^(?:${escapeRegExp(word)}\\s+)+`, 'i'), '');
  }
  for (const word of VOICE_FILLER_WORDS) {
    out = out.replace(new RegExp(`(?:\\s+${escapeRegExp(word)})+$`, 'i'), '');
  }
  return out.trim();
}

export const VOICE_UNSUPPORTED_MESSAGE = 'Reconnaissance vocale non supportée sur ce navigateur.';

/** The alert shown under the field for a recognition error code. */
export function voiceErrorMessage(code: string): string {
  if (code === 'not-allowed') return "Microphone refusé. Autorisez l'accès au micro dans les paramètres.";
  if (code === 'no-speech') return 'Aucune parole détectée.';
  return `Erreur reconnaissance vocale: ${code}`;
}
