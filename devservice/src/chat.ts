// Vara, the support assistant of the stand-in: it answers from the help
// centre (the front end's own articles), quoting the passages that match the
// question best with a link to each article, and streams the answer back as
// "data: " lines.
import { randomUUID } from 'node:crypto';
import type { IncomingMessage, ServerResponse } from 'node:http';
import { SUPPORT_EMAIL } from '../../web/support/help-centre/index.ts';
import { bestPassages } from '../../web/support/help-search.ts';
import type { Accounts } from './accounts.ts';
import { nowIso, type DB } from './db.ts';
import { bearerToken, HttpError, readJsonObject } from './http.ts';

const NOTHING_FOUND =
  "Je n'ai pas trouvé de réponse à cette question dans notre centre d'aide. Pouvez-vous la reformuler (lecture, crossfade, zones, programmation, mode employé, facturation, conformité SACEM ou AI Act) ?";

export function answerFor(message: string): string {
  const passages = bestPassages(message, 2);
  if (passages.length === 0) {
    return `Bonjour, c'est Vara. ${NOTHING_FOUND}\n\nVous pouvez aussi écrire à ${SUPPORT_EMAIL}.`;
  }
  const lines = ["Bonjour, c'est Vara. Voici ce que dit notre centre d'aide :", ''];
  for (const passage of passages) {
    lines.push(`**${passage.article.title}**`, passage.text, `→ [Lire l'article](aide:${passage.article.id})`, '');
  }
  lines.push(`Ce n'est pas ce que vous cherchiez ? Précisez votre question ou écrivez à ${SUPPORT_EMAIL}.`);
  return lines.join('\n');
}

/** Splits an answer into small pieces (a few words each), as a model would stream them. */
export function chunksOf(text: string, wordsPerChunk = 3): string[] {
  const words = text.split(/(?<=\s)/);
  const chunks: string[] = [];
  for (let i = 0; i < words.length; i += wordsPerChunk) chunks.push(words.slice(i, i + wordsPerChunk).join(''));
  return chunks;
}

const SESSION_RE = /^[A-Za-z0-9_-]{1,100}$/;

/** Fault injection for tests: answers that stop after their first piece and stay open. */
export interface ChatFaults {
  stall: number;
}

export async function handleChat(
  db: DB,
  accounts: Accounts,
  req: IncomingMessage,
  res: ServerResponse,
  delayMs: number,
  faults: ChatFaults = { stall: 0 },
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
  const pieces = chunksOf(answer);
  if (faults.stall > 0) {
    faults.stall -= 1;
    res.write(`data: ${JSON.stringify({ delta: pieces[0] })}\n\n`);
    return; // left open: the client gives up
  }
  for (const delta of pieces) {
    if (closed) return;
    res.write(`data: ${JSON.stringify({ delta })}\n\n`);
    if (delayMs > 0) await new Promise((r) => setTimeout(r, delayMs));
  }
  if (closed) return;
  insert.run(sessionId, principal?.user.id ?? null, 'assistant', answer, nowIso());
  res.write(`data: ${JSON.stringify({ done: true, sessionId })}\n\n`);
  res.end();
}
