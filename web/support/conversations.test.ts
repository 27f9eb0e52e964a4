import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  CONVERSATIONS_BUDGET_CHARS,
  conversationsStore,
  fitToBudget,
  MAX_CONVERSATIONS,
  MAX_MESSAGE_CHARS,
  MAX_MESSAGES,
  newConversation,
  newMessage,
  parseConversations,
  saveConversations,
  startConversation,
  titleOf,
  type Conversation,
} from './conversations';

const KEY = 'tunevara:sav-conversations';
const stored = () => JSON.parse(localStorage.getItem(KEY) ?? 'null') as Conversation[];

function withText(chars: number, messages = 1): Conversation {
  const c = newConversation(1);
  c.messages = Array.from({ length: messages }, (_, i) => newMessage(i % 2 ? 'assistant' : 'user', 'x'.repeat(chars)));
  return c;
}

afterEach(() => {
  vi.restoreAllMocks();
  conversationsStore.set([]);
});

describe('conversations', () => {
  it('keeps 50: the 51st pushes the oldest out of storage', () => {
    const first = startConversation(1);
    for (let i = 2; i <= MAX_CONVERSATIONS; i++) startConversation(i);
    expect(stored()).toHaveLength(50);
    expect(stored().at(-1)?.id).toBe(first.id);
    const newest = startConversation(51);
    expect(stored()).toHaveLength(50);
    expect(stored()[0].id).toBe(newest.id);
    expect(stored().some((c) => c.id === first.id)).toBe(false);
  });

  it.each([
    { name: 'too many messages', list: [withText(10, MAX_MESSAGES + 7)], check: (l: Conversation[]) => expect(l[0].messages).toHaveLength(MAX_MESSAGES) },
    { name: 'a message too long', list: [withText(MAX_MESSAGE_CHARS + 500)], check: (l: Conversation[]) => expect(l[0].messages[0].content).toHaveLength(MAX_MESSAGE_CHARS) },
    {
      name: 'a list over budget: oldest conversations go',
      list: Array.from({ length: 45 }, () => withText(MAX_MESSAGE_CHARS)),
      check: (l: Conversation[]) => {
        expect(JSON.stringify(l).length).toBeLessThanOrEqual(CONVERSATIONS_BUDGET_CHARS);
        expect(l.length).toBeGreaterThan(30);
        expect(l.length).toBeLessThan(45);
      },
    },
    {
      name: 'one conversation over budget: its oldest messages go',
      list: [withText(MAX_MESSAGE_CHARS, MAX_MESSAGES)],
      check: (l: Conversation[]) => {
        expect(JSON.stringify(l).length).toBeLessThanOrEqual(CONVERSATIONS_BUDGET_CHARS);
        expect(l[0].messages.length).toBeGreaterThan(30);
      },
    },
  ])('caps $name', ({ list, check }) => {
    const before = JSON.stringify(list);
    check(fitToBudget(list));
    expect(JSON.stringify(list)).toBe(before); // the input is left as it was
  });

  it.each([
    { raw: '{"a":1}', length: 0 },
    { raw: 'not json', length: 0 },
    { raw: JSON.stringify([{ id: 'a', sessionId: 's', messages: [{ id: 'm', role: 'user', content: 'x' }, { role: 'robot' }] }, 42]), length: 1 },
  ])('reads $raw as $length conversation(s)', ({ raw, length }) => {
    let parsed: Conversation[] | undefined;
    try {
      parsed = parseConversations(JSON.parse(raw));
    } catch {
      parsed = undefined;
    }
    expect((parsed ?? []).length).toBe(length);
    if (length) expect(parsed![0].messages).toEqual([{ id: 'm', role: 'user', content: 'x' }]);
  });

  it('keeps a change in memory when storage refuses it, and reports the failure', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const c = newConversation(5);
    expect(saveConversations((list) => [c, ...list])).toBe(false);
    expect(conversationsStore.get()[0].id).toBe(c.id);
  });

  it.each([
    { text: '  Comment régler le crossfade entre deux morceaux ?', title: 'Comment régler le crossfade entre' },
    { text: 'Aide', title: 'Aide' },
  ])('titles "$text" as "$title"', ({ text, title }) => {
    expect(titleOf(text)).toBe(title);
  });
});
