import { forwardRef, useState, type FormEvent } from 'react';

/** The message field and "Envoyer"; Enter sends, Shift+Enter goes to a new line. */
export const ChatComposer = forwardRef<
  HTMLTextAreaElement,
  { placeholder: string; busy: boolean; onSend: (text: string) => Promise<boolean> | boolean | void }
>(function ChatComposer({ placeholder, busy, onSend }, ref) {
  const [text, setText] = useState('');
  const blank = text.trim() === '';

  const submit = (event?: FormEvent) => {
    event?.preventDefault();
    if (blank || busy) return;
    const sent = text;
    setText('');
    void Promise.resolve(onSend(sent)).then((accepted) => {
      if (accepted === false) setText((current) => current || sent);
    });
  };

  return (
    <form className="sav-composer" onSubmit={submit}>
      <textarea
        ref={ref}
        rows={1}
        value={text}
        maxLength={4000}
        placeholder={placeholder}
        aria-label={placeholder}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && !e.shiftKey && !e.nativeEvent.isComposing) submit(e as unknown as FormEvent);
        }}
      />
      <button type="submit" className="sav-send" disabled={busy || blank}>
        Envoyer
      </button>
    </form>
  );
});
