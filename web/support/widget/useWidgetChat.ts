// Sending a message from the widget and streaming the answer into its
// conversation. The answer shows live as it arrives; storage gets it at once,
// then at most once a second, and once more at the end. A failed write never
// interrupts the stream: the text received stays.
import { useCallback, useEffect, useRef, useState } from 'react';
import { endpoints } from '@/service';
import { runChatRequest } from '../chat-stream';
import { newMessage, titleOf, updateConversation, type Conversation } from '../conversations';
import { widgetFallback } from '../texts';
import { throttledSaver } from '../throttled-save';

const SAVE_INTERVAL_MS = 1000;

export interface LiveAnswer {
  messageId: string;
  text: string;
}

export function useWidgetChat(accessToken: string | null) {
  const [busy, setBusy] = useState(false);
  const [live, setLive] = useState<LiveAnswer | null>(null);
  const busyRef = useRef(false);
  const abortRef = useRef<AbortController | null>(null);

  useEffect(() => () => abortRef.current?.abort(), []);

  const send = useCallback(
    async (conversation: Conversation | null, input: string): Promise<boolean> => {
      const question = input.trim();
      if (!question || busyRef.current || !conversation) return false;
      const answer = newMessage('assistant', '');
      updateConversation(conversation.id, (c) => ({
        ...c,
        title: c.messages.length === 0 ? titleOf(question) : c.title,
        messages: [...c.messages, newMessage('user', question), answer],
      }));
      busyRef.current = true;
      setBusy(true);

      let text = '';
      const writeAnswer = (content: string) =>
        updateConversation(conversation.id, (c) => ({
          ...c,
          messages: c.messages.map((m) => (m.id === answer.id ? { ...m, content } : m)),
        }));
      const saver = throttledSaver(() => writeAnswer(text), SAVE_INTERVAL_MS);
      const controller = new AbortController();
      abortRef.current = controller;
      try {
        await runChatRequest(
          (signal) => endpoints.postWidgetChat(question, conversation.sessionId, accessToken, signal),
          {
            onDelta: (delta) => {
              text += delta;
              setLive({ messageId: answer.id, text });
              saver.request();
            },
          },
          { signal: controller.signal },
        );
        saver.cancel();
        writeAnswer(text || widgetFallback(question));
      } catch (error) {
        saver.cancel();
        if (controller.signal.aborted) {
          writeAnswer(text); // the widget went away: keep what arrived
        } else {
          console.warn('[SAVChatWidget] answer failed:', error instanceof Error ? error.message : error);
          writeAnswer(widgetFallback(question));
        }
      } finally {
        if (abortRef.current === controller) abortRef.current = null;
        busyRef.current = false;
        setLive(null);
        setBusy(false);
      }
      return true;
    },
    [accessToken],
  );

  return { busy, live, send };
}
