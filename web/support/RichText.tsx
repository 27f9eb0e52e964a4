// Articles and answers as text: a line wholly wrapped in "**" is a bold
// paragraph, "- " or "• " starts a bullet, an empty line is a spacer; inside a
// line "**…**" is bold and "[label](aide:article-id)" opens that article. Every
// piece is built as an element: nothing is ever read as HTML.
import { Fragment, type ReactNode } from 'react';

export type RichBlock =
  | { kind: 'bold'; text: string }
  | { kind: 'paragraph'; text: string }
  | { kind: 'bullets'; items: string[] }
  | { kind: 'spacer' };

export function blocksOf(text: string): RichBlock[] {
  const blocks: RichBlock[] = [];
  for (const raw of text.split('\n')) {
    const line = raw.trimEnd();
    const bullet = /^\s*(?:- |• )(.*)$/.exec(line);
    if (bullet) {
      const last = blocks.at(-1);
      if (last?.kind === 'bullets') last.items.push(bullet[1]);
      else blocks.push({ kind: 'bullets', items: [bullet[1]] });
    } else if (line.trim() === '') {
      blocks.push({ kind: 'spacer' });
    } else if (/^\*\*[^*].*\*\*$/.test(line.trim()) && !line.trim().slice(2, -2).includes('**')) {
      blocks.push({ kind: 'bold', text: line.trim().slice(2, -2) });
    } else {
      blocks.push({ kind: 'paragraph', text: line });
    }
  }
  return blocks;
}

const INLINE = /\*\*([^*]+)\*\*|\[([^\]]+)\]\(aide:([a-z0-9-]+)\)/g;

function inline(text: string, onOpenArticle?: (id: string) => void): ReactNode[] {
  const parts: ReactNode[] = [];
  let at = 0;
  for (const match of text.matchAll(INLINE)) {
    const index = match.index ?? 0;
    if (index > at) parts.push(text.slice(at, index));
    if (match[1] !== undefined) {
      parts.push(<strong key={index}>{match[1]}</strong>);
    } else if (onOpenArticle) {
      const id = match[3];
      parts.push(
        <button key={index} type="button" className="rich-text-link" onClick={() => onOpenArticle(id)}>
          {match[2]}
        </button>,
      );
    } else {
      parts.push(match[2]);
    }
    at = index + match[0].length;
  }
  if (at < text.length) parts.push(text.slice(at));
  return parts;
}

export function RichText({ text, onOpenArticle }: { text: string; onOpenArticle?: (id: string) => void }) {
  return (
    <div className="rich-text">
      {blocksOf(text).map((block, i) => (
        <Fragment key={i}>
          {block.kind === 'bold' && (
            <p className="rich-text-bold">
              <strong>{block.text}</strong>
            </p>
          )}
          {block.kind === 'paragraph' && <p>{inline(block.text, onOpenArticle)}</p>}
          {block.kind === 'bullets' && (
            <ul>
              {block.items.map((item, j) => (
                <li key={j}>{inline(item, onOpenArticle)}</li>
              ))}
            </ul>
          )}
          {block.kind === 'spacer' && <div className="rich-text-spacer" aria-hidden="true" />}
        </Fragment>
      ))}
    </div>
  );
}
