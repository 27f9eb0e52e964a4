// The help centre's records: collections of articles, shared by the support
// widget, the support page and the local stand-in service's assistant.

export interface HelpCollection {
  id: string;
  name: string;
  /** Icon of the collection card (an unknown name shows a question mark). */
  iconName: string;
  description: string;
}

export interface HelpArticle {
  id: string;
  collectionId: string;
  title: string;
  /** One line. */
  excerpt: string;
  /**
   * Lines separated by "\n": a line wholly wrapped in "**" is a bold paragraph,
   * a line starting with "- " or "• " is a bullet, an empty line is a spacer.
   */
  body: string;
  popular: boolean;
}

/** An article body from its lines. */
export function bodyOf(...lines: string[]): string {
  return lines.join('\n');
}
