// The built-in catalog as the service knows it: the front end's own tables,
// read from web/catalog so the two never drift apart.
import { catalogPlaylists } from '../../web/catalog/playlists.ts';
import { catalogTracks } from '../../web/catalog/tracks.ts';

export type CatalogTrack = (typeof catalogTracks)[number];
export type CatalogPlaylist = (typeof catalogPlaylists)[number];

export const TRACKS: readonly CatalogTrack[] = catalogTracks;
export const PLAYLISTS: readonly CatalogPlaylist[] = catalogPlaylists;

export const TRACK_IDS = new Set(TRACKS.map((t) => t.id));
export const PLAYLIST_BY_ID = new Map(PLAYLISTS.map((p) => [p.id, p]));
export const TRACK_BY_ID = new Map(TRACKS.map((t) => [t.id, t]));
