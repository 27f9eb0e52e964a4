// What the assistant says when it cannot answer, and the small texts the
// support screens compute.
import { SUPPORT_EMAIL } from './help-centre';
import { articlesContaining } from './help-search';

/** The widget's answer when the service could not give one. */
export function widgetFallback(question: string): string {
  const found = articlesContaining(question);
  if (found.length === 0) {
    return `Je rencontre une difficulté technique. Vous pouvez nous écrire à ${SUPPORT_EMAIL} et nous vous répondrons sous 4h en jours ouvrés.`;
  }
  return [
    "Je rencontre une difficulté technique. Voici ce que j'ai trouvé sur ce sujet :",
    '',
    ...found.map((a) => `• ${a.title}`),
    '',
    `Vous pouvez aussi nous écrire à ${SUPPORT_EMAIL}.`,
  ].join('\n');
}

/** The support page's answer on failure. */
export const PAGE_FAILURE = `Une erreur est survenue. Veuillez réessayer ou écrire à ${SUPPORT_EMAIL}.`;

/** The support page's answer when the stream ended without any text. */
export const PAGE_THANKS = 'Merci pour votre message. Notre équipe vous répondra dans les meilleurs délais.\n— Vara · Tunevara';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
const shortDate = new Intl.DateTimeFormat('fr-FR', { dateStyle: 'short' });

/** "à l'instant", "12 min", "3 h", "2 j", else the French short date. */
export function relativeTime(at: number, now = Date.now()): string {
  const elapsed = Math.max(0, now - at);
  if (elapsed < MINUTE) return "à l'instant";
  if (elapsed < HOUR) return `${Math.floor(elapsed / MINUTE)} min`;
  if (elapsed < DAY) return `${Math.floor(elapsed / HOUR)} h`;
  if (elapsed < 7 * DAY) return `${Math.floor(elapsed / DAY)} j`;
  return shortDate.format(new Date(at));
}

/** How the widget greets a user: the first word of the e-mail's local part, or "vous". */
export function greetingName(email: string | null | undefined, guestEmail: string): string {
  if (!email || email === guestEmail) return 'vous';
  const local = email.split('@')[0] ?? '';
  const word = local.replace(/[._\-0-9]+/g, ' ').trim().split(/\s+/)[0] ?? '';
  return word ? word.charAt(0).toUpperCase() + word.slice(1) : 'vous';
}

/** "1 article", "3 articles". */
export function articleCount(n: number): string {
  return `${n} article${n > 1 ? 's' : ''}`;
}
