// The support widget's conversations, kept in local storage newest first.
//
// Local storage is about 5 MB per origin and shared with the player, the
// schedule and the settings, so the list has a budget: 50 conversations at
// most, 100 messages per conversation, 8000 characters per message, and
// 300 000 characters of JSON in all (the oldest conversations go first, then the
// oldest messages of the last one left).
import { z } from 'zod';
import { generateId } from '@/shared/ids';
import { createJsonStore, useJsonStore } from '@/shared/persistence';
import { field, finiteNumber, listOf } from '@/shared/stored-schema';
import { KEY_SAV_CONVERSATIONS } from '@/shared/storage-keys';

export interface ChatMessage {
  id: string;
  role: 'user' | 'assistant';
  content: string;
}

export interface Conversation {
  id: string;
  /** The chat identifier sent to the endpoint. */
  sessionId: string;
  title: string;
  messages: ChatMessage[];
  createdAt: number;
  updatedAt: number;
}

export const MAX_CONVERSATIONS = 50;
export const MAX_MESSAGES = 100;
export const MAX_MESSAGE_CHARS = 8000;
export const CONVERSATIONS_BUDGET_CHARS = 300_000;

export const NEW_CONVERSATION_TITLE = 'Nouvelle conversation';

const newId = () => generateId('sav-', 8);

/** The first five whitespace-separated words of the first message. */
export function titleOf(text: string): string {
  return text.trim().split(/\s+/).slice(0, 5).join(' ');
}

export function newConversation(now = Date.now()): Conversation {
  return { id: newId(), sessionId: newId(), title: NEW_CONVERSATION_TITLE, messages: [], createdAt: now, updatedAt: now };
}

export function newMessage(role: ChatMessage['role'], content: string): ChatMessage {
  return { id: newId(), role, content };
}

const storedMessage: z.ZodType<ChatMessage> = z.object({
  id: z.string(),
  role: z.enum(['user', 'assistant']),
  content: z.string(),
});

const storedConversation: z.ZodType<Conversation> = z.object({
  id: z.string(),
  sessionId: z.string(),
  title: field(z.string(), NEW_CONVERSATION_TITLE),
  messages: field(listOf(storedMessage), () => []),
  createdAt: field(finiteNumber, 0),
  updatedAt: field(finiteNumber, 0),
});

/** The stored list: broken entries and messages are left out. */
export const conversationsSchema = listOf(storedConversation);

/** The stored list; a value that is not a list reads as undefined, broken entries are left out. */
export function parseConversations(raw: unknown): Conversation[] | undefined {
  return conversationsSchema.safeParse(raw).data;
}

const sizeOf = (value: unknown) => JSON.stringify(value).length;

function capConversation(c: Conversation): Conversation {
  const tooLong = c.messages.length > MAX_MESSAGES || c.messages.some((m) => m.content.length > MAX_MESSAGE_CHARS);
  if (!tooLong) return c;
  return {
    ...c,
    messages: c.messages.slice(-MAX_MESSAGES).map((m) => (m.content.length > MAX_MESSAGE_CHARS ? { ...m, content: m.content.slice(0, MAX_MESSAGE_CHARS) } : m)),
  };
}

/** The list within its budget (see the top of this file). */
export function fitToBudget(list: readonly Conversation[], budget = CONVERSATIONS_BUDGET_CHARS): Conversation[] {
  const kept = list.slice(0, MAX_CONVERSATIONS).map(capConversation);
  let size = sizeOf(kept);
  while (size > budget && kept.length > 1) {
    kept.pop();
    size = sizeOf(kept);
  }
  if (size > budget && kept.length === 1) {
    const only = { ...kept[0], messages: [...kept[0].messages] };
    while (sizeOf([only]) > budget && only.messages.length > 1) only.messages.shift();
    kept[0] = only;
  }
  return kept;
}

export const conversationsStore = createJsonStore<Conversation[]>({
  key: KEY_SAV_CONVERSATIONS,
  logPrefix: '[SAVChatWidget]',
  fallback: () => [],
  schema: conversationsSchema,
});

export function useConversations(): Conversation[] {
  return useJsonStore(conversationsStore);
}

/**
 * Applies a change to the list, within its budget, and writes it through. A
 * failed write keeps the change in memory (the store tells the owner).
 */
export function saveConversations(update: (list: Conversation[]) => Conversation[]): boolean {
  return conversationsStore.set((list) => fitToBudget(update(list)));
}

/** Adds a new conversation at the head of the list (the 51st pushes the oldest out). */
export function startConversation(now = Date.now()): Conversation {
  const conversation = newConversation(now);
  saveConversations((list) => [conversation, ...list]);
  return conversation;
}

/** Changes one conversation (and its `updatedAt`); the others stay as they are. */
export function updateConversation(id: string, change: (c: Conversation) => Conversation, now = Date.now()): boolean {
  return saveConversations((list) => list.map((c) => (c.id === id ? { ...change(c), updatedAt: now } : c)));
}
