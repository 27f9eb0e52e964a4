import { describe, expect, it } from 'vitest';
import { ChatStreamError, ChatStreamIdleError, createChatStreamParser, runChatRequest } from './chat-stream';

const bytes = (text: string) => new TextEncoder().encode(text);

/** Splits the bytes of `text` at the given byte offsets. */
function cut(text: string, ...offsets: number[]): Uint8Array[] {
  const all = bytes(text);
  const bounds = [0, ...offsets, all.length];
  return bounds.slice(1).map((end, i) => all.slice(bounds[i], end));
}

const line = (payload: unknown) => `data: ${JSON.stringify(payload)}\n`;
const ANSWER = line({ delta: 'Réglez le ' }) + line({ delta: 'crossfade 🎧' }) + line({ done: true, sessionId: 's-1' });
const offsetOf = (text: string, part: string) => bytes(text.slice(0, text.indexOf(part))).length;

/** A response whose body hands out the chunks, then ends, or stays open (`hang`). */
function streamed(chunks: Uint8Array[], { hang = false, status = 200 } = {}): Response {
  const body = new ReadableStream<Uint8Array>({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(chunk);
      if (!hang) controller.close();
    },
  });
  return new Response(body, { status });
}

async function collect(response: Response | Promise<Response>, idleMs = 1000) {
  const deltas: string[] = [];
  const done: (string | null)[] = [];
  let failure: unknown = null;
  try {
    await runChatRequest(
      () => Promise.resolve(response),
      { onDelta: (t) => deltas.push(t), onDone: (id) => done.push(id) },
      { idleMs },
    );
  } catch (error) {
    failure = error;
  }
  return { text: deltas.join(''), deltas, done, failure };
}

describe('chat stream', () => {
  it.each([
    { name: 'one chunk', chunks: [bytes(ANSWER)] },
    { name: 'a data line split mid-line', chunks: cut(ANSWER, offsetOf(ANSWER, 'le ') + 1) },
    { name: 'a split inside "data: "', chunks: cut(ANSWER, 3, offsetOf(ANSWER, 'data: {"delta":"crossfade') + 4) },
    { name: 'a two-byte character split between chunks', chunks: cut(ANSWER, offsetOf(ANSWER, 'é.') + 1) },
    { name: 'a four-byte character split in three', chunks: cut(ANSWER, offsetOf(ANSWER, '🎧') + 1, offsetOf(ANSWER, '🎧') + 3) },
    { name: 'one byte per chunk', chunks: [...bytes(ANSWER)].map((b) => Uint8Array.of(b)) },
    { name: 'CRLF line ends and blank lines between events', chunks: [bytes(ANSWER.replaceAll('\n', '\r\n\r\n'))] },
    { name: 'no final newline', chunks: [bytes(ANSWER.slice(0, -1))] },
  ])('reads $name', async ({ chunks }) => {
    const result = await collect(streamed(chunks));
    expect(result).toMatchObject({ text: 'Réglez le crossfade 🎧', done: ['s-1'], failure: null });
  });

  it('handles several events of one chunk in order, and skips lines that carry none', () => {
    const parser = createChatStreamParser();
    const noise = ': keep-alive\nevent: message\ndata: not json\ndata: [1,2]\ndata: {"other":1}\n';
    const events = parser.push(bytes(noise + line({ delta: 'a' }) + line({ delta: 'b' }) + 'data: {"delta":"c"}'));
    expect(events).toEqual([
      { kind: 'delta', text: 'a' },
      { kind: 'delta', text: 'b' },
    ]);
    // The unfinished last line waits for the end of the stream.
    expect(parser.end()).toEqual([{ kind: 'delta', text: 'c' }]);
  });

  it.each([
    { name: 'an error event', response: () => streamed([bytes(line({ delta: 'Bon' }) + line({ error: 'surcharge' }))]), message: 'surcharge', text: 'Bon' },
    { name: 'a refused status', response: () => streamed([bytes(line({ delta: 'x' }))], { status: 502 }), message: 'HTTP 502', text: '' },
    { name: 'a transport failure', response: () => Promise.reject(new TypeError('Failed to fetch')), message: 'Failed to fetch', text: '' },
  ])('fails on $name', async ({ response, message, text }) => {
    const result = await collect(response());
    expect(result.failure).toBeInstanceOf(ChatStreamError);
    expect((result.failure as Error).message).toBe(message);
    expect(result.text).toBe(text);
  });

  it.each([
    { name: 'after two deltas', response: () => streamed([bytes(line({ delta: 'un ' }) + line({ delta: 'deux' }))], { hang: true }), text: 'un deux' },
    { name: 'before any status', response: () => new Promise<Response>(() => undefined), text: '' },
  ])('gives up a stream that hangs $name', async ({ response, text }) => {
    const result = await collect(response(), 40);
    expect(result.failure).toBeInstanceOf(ChatStreamIdleError);
    expect(result.text).toBe(text);
  });

  it('stops when the caller aborts', async () => {
    const controller = new AbortController();
    const pending = runChatRequest(() => Promise.resolve(streamed([], { hang: true })), { onDelta: () => undefined }, { signal: controller.signal });
    controller.abort(new DOMException('gone', 'AbortError'));
    await expect(pending).rejects.toMatchObject({ name: 'AbortError' });
  });
});
