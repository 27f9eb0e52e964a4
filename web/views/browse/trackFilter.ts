// The track browser's filter: one genre chip ("all" = every genre) and a text found
// in the title or the sub-genre, ignoring case (the text is not trimmed).

export interface BrowsableTrack {
  title: string;
  genre: string;
  subgenre?: string;
}

export function browseFilter<T extends BrowsableTrack>(tracks: readonly T[], genre: string, text: string): T[] {
  const needle = text.toLowerCase();
  return tracks.filter(
    (t) =>
      (genre === 'all' || t.genre === genre) &&
      (needle === '' || t.title.toLowerCase().includes(needle) || (t.subgenre ?? '').toLowerCase().includes(needle)),
  );
}
