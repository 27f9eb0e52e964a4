// The tracks of a playlist record, as every screen that lists or plays one needs them.

/** Catalog tracks of a playlist in the playlist's order; unknown ids dropped. */
export function tracksOfPlaylist<T extends { id: number }>(playlist: { trackIds?: unknown }, tracks: readonly T[]): T[] {
  const ids = Array.isArray(playlist.trackIds) ? playlist.trackIds : [];
  const byId = new Map(tracks.map((t) => [t.id, t]));
  const out: T[] = [];
  for (const id of ids) {
    const track = byId.get(id as number);
    if (track) out.push(track);
  }
  return out;
}
