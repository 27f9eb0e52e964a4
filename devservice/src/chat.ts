// Vara, the support assistant of the stand-in: a short French answer chosen by
// topic, streamed back as "data: " lines.
import { randomUUID } from 'node:crypto';
import type { IncomingMessage, ServerResponse } from 'node:http';
import type { Accounts } from './accounts.ts';
import { nowIso, type DB } from './db.ts';
import { bearerToken, HttpError, readJsonObject } from './http.ts';

const TOPICS: { words: RegExp; answer: string }[] = [
  {
    words: /crossfade|fondu|transition/i,
    answer:
      'Le crossfade se règle dans Paramètres > Lecture : choisissez une durée entre 0 et 12 secondes. Tunevara enchaîne alors les morceaux avec un fondu à puissance constante, sans creux de volume.',
  },
  {
    words: /sacem|spre|droits?|redevance/i,
    answer:
      "Le catalogue Tunevara est généré par IA et se trouve hors répertoire SACEM : aucune redevance n'est due pour sa diffusion. Votre certificat de diffusion (Paramètres > Mon Certificat) sert de justificatif en cas de contrôle.",
  },
  {
    words: /zone|multi|salle|terrasse/i,
    answer:
      'Pour créer une zone, ouvrez Programmation > Zones et cliquez sur « Nouvelle zone ». Chaque zone a son volume et sa lecture ; « Synchroniser les ambiances » répartit une courbe d’énergie sur toutes vos zones.',
  },
  {
    words: /pin|employ|kiosque/i,
    answer:
      'Le mode employé se configure dans Paramètres > Mode employé : choisissez un code PIN à 4 chiffres. En cas d’oubli, le gérant peut le réinitialiser depuis son compte.',
  },
  {
    words: /factur|abonnement|paiement|tva|rembours/i,
    answer:
      'Vos factures et votre abonnement se gèrent depuis votre espace client. Pour une question de paiement ou de TVA, précisez votre numéro de facture et nous vous répondrons rapidement.',
  },
  {
    words: /son|audio|volume|lecture|coupe/i,
    answer:
      'Si le son se coupe, vérifiez la sortie audio choisie dans Paramètres > Lecture et que l’ordinateur n’est pas en veille. Le lecteur reprend automatiquement au dernier morceau après un redémarrage.',
  },
];

const FALLBACK =
  'Merci pour votre question ! Je peux vous aider sur la lecture, les zones, la programmation, le mode employé, la facturation et la conformité (AI Act, SACEM). Pouvez-vous préciser votre besoin ?';

export function answerFor(message: string): string {
  const topic = TOPICS.find((t) => t.words.test(message));
  return `Bonjour, c'est Vara. ${topic ? topic.answer : FALLBACK}`;
}

/** Splits an answer into small pieces (a few words each), as a model would stream them. */
export function chunksOf(text: string, wordsPerChunk = 3): string[] {
  const words = text.split(/(?<=\s)/);
  const chunks: string[] = [];
  for (let i = 0; i < words.length; i += wordsPerChunk) chunks.push(words.slice(i, i + wordsPerChunk).join(''));
  return chunks;
}

const SESSION_RE = /^[A-Za-z0-9_-]{1,100}$/;

export async function handleChat(
  db: DB,
  accounts: Accounts,
  req: IncomingMessage,
  res: ServerResponse,
  delayMs: number,
): Promise<void> {
  const body = await readJsonObject(req, 32 * 1024);
  const message = typeof body.message === 'string' ? body.message.trim() : '';
  if (!message) throw new HttpError(400, 'Le message est vide');
  if (message.length > 4000) throw new HttpError(400, 'Message trop long (4000 caractères au plus)');
  const given = typeof body.sessionId === 'string' ? body.sessionId : '';
  const sessionId = SESSION_RE.test(given) ? given : randomUUID();
  const token = bearerToken(req);
  const principal = accounts.principal(token);
  if (token && !principal) throw new HttpError(401, 'Session expirée ou invalide');

  const insert = db.prepare('INSERT INTO chat_messages (session_id, user_id, role, content, at) VALUES (?, ?, ?, ?, ?)');
  insert.run(sessionId, principal?.user.id ?? null, 'user', message, nowIso());
  const answer = answerFor(message);

  res.writeHead(200, { 'Content-Type': 'text/event-stream; charset=utf-8', 'Cache-Control': 'no-cache', Connection: 'keep-alive' });
  let closed = false;
  res.on('close', () => {
    closed = true;
  });
  for (const delta of chunksOf(answer)) {
    if (closed) return;
    res.write(`data: ${JSON.stringify({ delta })}\n\n`);
    if (delayMs > 0) await new Promise((r) => setTimeout(r, delayMs));
  }
  if (closed) return;
  insert.run(sessionId, principal?.user.id ?? null, 'assistant', answer, nowIso());
  res.write(`data: ${JSON.stringify({ done: true, sessionId })}\n\n`);
  res.end();
}
