import { render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { RichText } from './RichText';

describe('RichText', () => {
  it.each([
    { text: '**Pour le régler**', html: '<p class="rich-text-bold"><strong>Pour le régler</strong></p>' },
    { text: '- un\n• deux\nfin', html: '<ul><li>un</li><li>deux</li></ul><p>fin</p>' },
    { text: 'a\n\nb', html: '<p>a</p><div class="rich-text-spacer" aria-hidden="true"></div><p>b</p>' },
    { text: 'le **crossfade** dure', html: '<p>le <strong>crossfade</strong> dure</p>' },
    { text: '<img src=x onerror="alert(1)"> & <b>gras</b>', html: '<p>&lt;img src=x onerror="alert(1)"&gt; &amp; &lt;b&gt;gras&lt;/b&gt;</p>' },
    { text: '[piège](javascript:alert(1))', html: '<p>[piège](javascript:alert(1))</p>' },
  ])('renders $text as elements, never as HTML', ({ text, html }) => {
    const { container } = render(<RichText text={text} />);
    expect(container.querySelector('.rich-text')!.innerHTML).toBe(html);
  });

  it('turns a help-centre link into a button that opens the article', () => {
    const open = vi.fn();
    const { getByRole } = render(<RichText text="→ [Lire l'article](aide:crossfade)" onOpenArticle={open} />);
    getByRole('button', { name: "Lire l'article" }).click();
    expect(open).toHaveBeenCalledWith('crossfade');
  });
});
