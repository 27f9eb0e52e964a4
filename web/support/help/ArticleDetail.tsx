import { useState } from 'react';
import type { HelpArticle } from '../help-centre';
import { RichText } from '../RichText';

interface Feedback {
  question: string;
  yes: string;
  no: string;
}

/** An article: title, body and a "was it useful" pair that thanks the reader (nothing is recorded). */
export function ArticleDetail({
  article,
  feedback,
  onOpenArticle,
}: {
  article: HelpArticle;
  feedback: Feedback;
  onOpenArticle?: (id: string) => void;
}) {
  const [answered, setAnswered] = useState(false);
  return (
    <article className="sav-article" aria-labelledby={`sav-article-${article.id}`}>
      <h3 id={`sav-article-${article.id}`} className="sav-article-heading">
        {article.title}
      </h3>
      <RichText text={article.body || article.excerpt} onOpenArticle={onOpenArticle} />
      <div className="sav-feedback">
        {answered ? (
          <span role="status">Merci pour votre retour !</span>
        ) : (
          <>
            <span>{feedback.question}</span>
            <button type="button" className="sav-feedback-btn" aria-label={feedback.yes} title={feedback.yes} onClick={() => setAnswered(true)}>
              👍
            </button>
            <button type="button" className="sav-feedback-btn" aria-label={feedback.no} title={feedback.no} onClick={() => setAnswered(true)}>
              👎
            </button>
          </>
        )}
      </div>
    </article>
  );
}
