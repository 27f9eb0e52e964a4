import { describe, expect, it } from 'vitest';
import { greetingName, relativeTime, widgetFallback } from './texts';

const GUEST = 'invite@tunevara.local';

describe('support texts', () => {
  it.each([
    { email: null, name: 'vous' },
    { email: GUEST, name: 'vous' },
    { email: 'jean.dupont42@exemple.fr', name: 'Jean' },
    { email: '__marie-claire@exemple.fr', name: 'Marie' },
    { email: '1234@exemple.fr', name: 'vous' },
  ])('greets $email as $name', ({ email, name }) => {
    expect(greetingName(email, GUEST)).toBe(name);
  });

  const now = Date.UTC(2026, 11, 15, 12, 0, 0);
  it.each([
    { ago: 59_000, text: "à l'instant" },
    { ago: 60_000, text: '1 min' },
    { ago: 59 * 60_000 + 59_000, text: '59 min' },
    { ago: 3 * 3_600_000 + 59 * 60_000, text: '3 h' },
    { ago: 6 * 86_400_000 + 23 * 3_600_000, text: '6 j' },
    { ago: 7 * 86_400_000, text: '08/12/2026' },
  ])('shows $ago ms ago as "$text"', ({ ago, text }) => {
    expect(relativeTime(now - ago, now)).toBe(text);
  });

  it('lists the matching articles in the fallback answer, or points to the e-mail', () => {
    expect(widgetFallback('crossfade')).toBe(
      "Je rencontre une difficulté technique. Voici ce que j'ai trouvé sur ce sujet :\n\n• Configurer le crossfade entre les pistes\n\nVous pouvez aussi nous écrire à support@tunevara.fr.",
    );
    expect(widgetFallback('Ma facture de novembre ne correspond pas au montant annoncé')).toBe(
      'Je rencontre une difficulté technique. Vous pouvez nous écrire à support@tunevara.fr et nous vous répondrons sous 4h en jours ouvrés.',
    );
  });
});
