import { RichText } from './RichText';

/** One message of a thread; the assistant's text keeps its bold lines, bullets and article links. */
export function MessageBubble({
  role,
  content,
  onOpenArticle,
}: {
  role: 'user' | 'assistant';
  content: string;
  onOpenArticle?: (id: string) => void;
}) {
  return (
    <div className={`sav-message sav-message-${role}`}>
      {role === 'assistant' ? <RichText text={content} onOpenArticle={onOpenArticle} /> : <p className="sav-message-text">{content}</p>}
    </div>
  );
}
