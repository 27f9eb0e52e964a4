// The widget's and the page's send paths against a small event-stream server on
// the loopback address: what ends up in the thread, in storage and in analytics.
import { act, renderHook } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { setConfigForTests } from '@/shared/config';
import { pendingCaptures, resetCapturesForTests } from '@/telemetry/capture';
import { conversationsStore, startConversation, type Conversation } from './conversations';
import { usePageChat } from './page/usePageChat';
import { PAGE_FAILURE, PAGE_THANKS, widgetFallback } from './texts';
import { useWidgetChat } from './widget/useWidgetChat';

// The app's type configuration has no Node types: the few calls used are typed here.
interface IncomingRequest {
  headers: Record<string, string | undefined>;
  on(event: 'data', listener: (chunk: Uint8Array) => void): void;
  on(event: 'end', listener: () => void): void;
}
interface OutgoingResponse {
  writeHead(status: number, headers: Record<string, string>): void;
  end(body: string): void;
}
interface Server {
  listen(port: number, host: string, ready: () => void): void;
  address(): { port: number };
  close(done: () => void): void;
}
const { createServer } = (await import(/* @vite-ignore */ 'node:' + 'http')) as {
  createServer(handler: (req: IncomingRequest, res: OutgoingResponse) => void): Server;
};

interface Reply {
  status: number;
  lines: string[];
}

let server: Server;
const replies: Reply[] = [];
const seen: { auth: string | undefined; body: Record<string, unknown> }[] = [];

beforeAll(async () => {
  server = createServer((req, res) => {
    let raw = '';
    const decoder = new TextDecoder();
    req.on('data', (chunk) => (raw += decoder.decode(chunk, { stream: true })));
    req.on('end', () => {
      seen.push({ auth: req.headers.authorization, body: JSON.parse(raw) as Record<string, unknown> });
      const reply = replies.shift() ?? { status: 500, lines: [] };
      res.writeHead(reply.status, { 'Content-Type': 'text/event-stream', 'Access-Control-Allow-Origin': '*' });
      res.end(reply.lines.join(''));
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}`;
  setConfigForTests({ serviceOrigin: url, supportOrigin: url });
});

afterAll(async () => {
  setConfigForTests(null);
  await new Promise<void>((resolve) => server.close(() => resolve()));
});

afterEach(() => {
  replies.length = 0;
  seen.length = 0;
  resetCapturesForTests();
  conversationsStore.set([]);
  vi.restoreAllMocks();
});

const data = (payload: unknown) => `data: ${JSON.stringify(payload)}\n\n`;

describe('support page chat', () => {
  it.each([
    {
      name: 'a streamed answer',
      reply: { status: 200, lines: [data({ delta: 'Bon' }), data({ delta: 'jour' }), data({ done: true, sessionId: 'srv-9' })] },
      answer: 'Bonjour',
      chatId: 'srv-9',
      recorded: true,
    },
    { name: 'an answer without any text', reply: { status: 200, lines: [data({ done: true })] }, answer: PAGE_THANKS, chatId: null, recorded: true },
    { name: 'a refused request', reply: { status: 503, lines: [] }, answer: PAGE_FAILURE, chatId: null, recorded: false },
  ])('shows $name', async ({ reply, answer, chatId, recorded }) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    localStorage.setItem('tunevara_jwt', 'stored-token');
    replies.push(reply);
    const { result } = renderHook(() => usePageChat());
    await act(() => result.current.send('  Bonjour Vara  '));
    expect(result.current.messages).toEqual([
      { role: 'user', content: 'Bonjour Vara' },
      { role: 'assistant', content: answer },
    ]);
    expect(result.current.busy).toBe(false);
    expect(seen[0].auth).toBe('Bearer stored-token');
    expect(seen[0].body).toEqual({ message: 'Bonjour Vara', sessionId: expect.any(String) });
    const stored = localStorage.getItem('tunevara_sav_session_id');
    expect(stored).toBe(chatId ?? seen[0].body.sessionId);
    expect(pendingCaptures().filter((c) => c.event === 'sav_message_sent')).toEqual(
      recorded ? [{ event: 'sav_message_sent', properties: { category: 'unknown' } }] : [],
    );
  });
});

describe('support widget chat', () => {
  it.each([
    { name: 'a streamed answer', reply: { status: 200, lines: [data({ delta: 'Réglez ' }), data({ delta: 'le fondu.' })] }, answer: 'Réglez le fondu.' },
    { name: 'an answer without any text', reply: { status: 200, lines: [data({ done: true, sessionId: 'x' })] }, answer: widgetFallback('crossfade') },
    { name: 'a failure after two pieces', reply: { status: 200, lines: [data({ delta: 'un ' }), data({ delta: 'deux' }), data({ error: 'panne' })] }, answer: widgetFallback('crossfade') },
  ])('stores $name in the conversation', async ({ reply, answer }) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    replies.push(reply);
    const conversation = startConversation();
    const { result } = renderHook(() => useWidgetChat(null));
    await act(() => result.current.send(conversation, 'crossfade'));
    const stored = JSON.parse(localStorage.getItem('tunevara:sav-conversations')!) as Conversation[];
    expect(stored[0]).toMatchObject({ id: conversation.id, title: 'crossfade' });
    expect(stored[0].messages.map((m) => [m.role, m.content])).toEqual([
      ['user', 'crossfade'],
      ['assistant', answer],
    ]);
    expect(seen[0]).toEqual({ auth: 'Bearer anon-bearer', body: { message: 'crossfade', sessionId: conversation.sessionId } });
    expect(result.current.busy).toBe(false);
  });
});
