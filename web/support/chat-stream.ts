// The support chat's answer: an event stream of text lines; each line that
// starts with "data: " carries a JSON object — `delta` pieces of the answer in
// arrival order, then `done` with the `sessionId` the service filed the chat
// under. A service that fails mid-answer may send an `error` member instead.
//
// Bytes are decoded as UTF-8 across chunk boundaries, a line is handled only
// once its newline has arrived, and the end of the stream flushes both the
// decoder and the last line (which may have no newline).

export type ChatStreamEvent =
  | { kind: 'delta'; text: string }
  | { kind: 'done'; sessionId: string | null }
  | { kind: 'error'; message: string };

/** The answer could not be had: a refused status, a transport or stream failure. */
export class ChatStreamError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'ChatStreamError';
  }
}

/** Nothing arrived for too long: the answer was given up. */
export class ChatStreamIdleError extends ChatStreamError {
  constructor(idleMs: number) {
    super(`Aucune réponse depuis ${Math.round(idleMs / 1000)} s`);
    this.name = 'ChatStreamIdleError';
  }
}

/** How long an answer may stay silent (before the status, or between two chunks). */
export const CHAT_IDLE_MS = 30_000;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function eventsOfLine(rawLine: string): ChatStreamEvent[] {
  const line = rawLine.endsWith('\r') ? rawLine.slice(0, -1) : rawLine;
  if (!line.startsWith('data: ')) return [];
  let payload: unknown;
  try {
    payload = JSON.parse(line.slice(6));
  } catch {
    return [];
  }
  if (!isObject(payload)) return [];
  const error = payload.error;
  if (typeof error === 'string' || isObject(error)) {
    const message = typeof error === 'string' ? error : typeof error.message === 'string' ? error.message : '';
    return [{ kind: 'error', message: message || 'Erreur du service' }];
  }
  const events: ChatStreamEvent[] = [];
  if (typeof payload.delta === 'string' && payload.delta !== '') events.push({ kind: 'delta', text: payload.delta });
  if (payload.done) {
    const id = payload.sessionId;
    events.push({ kind: 'done', sessionId: typeof id === 'string' && id !== '' ? id : null });
  }
  return events;
}

export interface ChatStreamParser {
  /** The events of the lines this chunk completes. */
  push(chunk: Uint8Array): ChatStreamEvent[];
  /** The end of the stream: the events of whatever was still held back. */
  end(): ChatStreamEvent[];
}

export function createChatStreamParser(): ChatStreamParser {
  const decoder = new TextDecoder('utf-8');
  let pending = '';

  function drain(final: boolean): ChatStreamEvent[] {
    const lines = pending.split('\n');
    pending = final ? '' : (lines.pop() ?? '');
    return lines.flatMap(eventsOfLine);
  }

  return {
    push(chunk) {
      pending += decoder.decode(chunk, { stream: true });
      return drain(false);
    },
    end() {
      pending += decoder.decode();
      return drain(true);
    },
  };
}

export interface ChatRequestHandlers {
  onDelta(text: string): void;
  onDone?(sessionId: string | null): void;
}

export interface ChatRequestOptions {
  /** Silence allowed before the answer is given up (default CHAT_IDLE_MS). */
  idleMs?: number;
  /** Aborts the request (the component that asked went away). */
  signal?: AbortSignal;
}

/**
 * Sends one chat request and reads its answer to the end. Resolves once the
 * stream has ended; rejects with a ChatStreamError for a refused status ("HTTP "
 * and the status), an `error` event or a broken stream, with a
 * ChatStreamIdleError when nothing arrived for `idleMs`, and with the abort
 * reason when `signal` aborts.
 */
export async function runChatRequest(
  post: (signal: AbortSignal) => Promise<Response>,
  handlers: ChatRequestHandlers,
  options: ChatRequestOptions = {},
): Promise<void> {
  const idleMs = options.idleMs ?? CHAT_IDLE_MS;
  const controller = new AbortController();
  let reader: ReadableStreamDefaultReader<Uint8Array> | null = null;
  let idle = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let giveUp: (reason: unknown) => void = () => undefined;
  const givenUp = new Promise<never>((_, reject) => {
    giveUp = reject;
  });
  givenUp.catch(() => undefined);

  const stop = (reason: unknown) => {
    giveUp(reason);
    controller.abort(reason);
    void reader?.cancel().catch(() => undefined);
  };
  const arm = () => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      idle = true;
      stop(new ChatStreamIdleError(idleMs));
    }, idleMs);
  };
  const onOuterAbort = () => stop(options.signal?.reason ?? new DOMException('Aborted', 'AbortError'));
  if (options.signal?.aborted) onOuterAbort();
  options.signal?.addEventListener('abort', onOuterAbort, { once: true });

  const dispatch = (events: ChatStreamEvent[]) => {
    for (const event of events) {
      if (event.kind === 'delta') handlers.onDelta(event.text);
      else if (event.kind === 'done') handlers.onDone?.(event.sessionId);
      else throw new ChatStreamError(event.message);
    }
  };

  try {
    arm();
    const response = await Promise.race([post(controller.signal), givenUp]);
    if (!response.ok) {
      void response.body?.cancel().catch(() => undefined);
      throw new ChatStreamError(`HTTP ${response.status}`);
    }
    const parser = createChatStreamParser();
    if (!response.body) {
      dispatch(parser.push(new Uint8Array(await Promise.race([response.arrayBuffer(), givenUp]))));
    } else {
      reader = response.body.getReader();
      for (;;) {
        arm();
        const { done, value } = await Promise.race([reader.read(), givenUp]);
        if (done || controller.signal.aborted) break;
        dispatch(parser.push(value));
      }
    }
    if (controller.signal.aborted) throw controller.signal.reason;
    dispatch(parser.end());
  } catch (error) {
    if (idle) throw new ChatStreamIdleError(idleMs);
    if (options.signal?.aborted) throw options.signal.reason ?? error;
    if (error instanceof ChatStreamError) throw error;
    throw new ChatStreamError(error instanceof Error ? error.message : String(error));
  } finally {
    clearTimeout(timer);
    options.signal?.removeEventListener('abort', onOuterAbort);
    void reader?.cancel().catch(() => undefined);
  }
}
