// The support page's chat: messages in memory only, the chat identifier in
// local storage (replaced by the one the service files the chat under).
import { useCallback, useEffect, useRef, useState } from 'react';
import { endpoints } from '@/service';
import { readString, writeString } from '@/shared/persistence';
import { KEY_JWT, KEY_SAV_SESSION_ID } from '@/shared/storage-keys';
import { generateId } from '@/shared/ids';
import { capture } from '@/telemetry';
import { runChatRequest } from '../chat-stream';
import { PAGE_FAILURE, PAGE_THANKS } from '../texts';

export interface PageMessage {
  role: 'user' | 'assistant';
  content: string;
}

function chatIdentifier(): string {
  const stored = readString(KEY_SAV_SESSION_ID);
  if (stored) return stored;
  const created = generateId('sav-', 8);
  writeString(KEY_SAV_SESSION_ID, created, '[SAVChat]');
  return created;
}

export function usePageChat() {
  const [messages, setMessages] = useState<PageMessage[]>([]);
  const [busy, setBusy] = useState(false);
  const [streamed, setStreamed] = useState('');
  const busyRef = useRef(false);
  const abortRef = useRef<AbortController | null>(null);

  useEffect(() => () => abortRef.current?.abort(), []);

  const send = useCallback(async (input: string): Promise<boolean> => {
    const message = input.trim();
    if (!message || busyRef.current) return false;
    const append = (m: PageMessage) => setMessages((list) => [...list, m]);
    append({ role: 'user', content: message });
    busyRef.current = true;
    setBusy(true);
    setStreamed('');
    const controller = new AbortController();
    abortRef.current = controller;
    let text = '';
    try {
      await runChatRequest(
        (signal) => endpoints.postPageChat(message, chatIdentifier(), readString(KEY_JWT), signal),
        {
          onDelta: (delta) => {
            text += delta;
            setStreamed(text);
          },
          onDone: (sessionId) => {
            if (sessionId) writeString(KEY_SAV_SESSION_ID, sessionId, '[SAVChat]');
          },
        },
        { signal: controller.signal },
      );
      append({ role: 'assistant', content: text || PAGE_THANKS });
      capture('sav_message_sent', { category: 'unknown' });
    } catch (error) {
      if (!controller.signal.aborted) {
        console.warn('[SAVChat] answer failed:', error instanceof Error ? error.message : error);
        append({ role: 'assistant', content: PAGE_FAILURE });
      }
    } finally {
      if (abortRef.current === controller) abortRef.current = null;
      busyRef.current = false;
      setBusy(false);
      setStreamed('');
    }
    return true;
  }, []);

  return { messages, busy, streamed, send };
}
