// The built-in catalog: eleven tracks, thirty-six playlists, twenty-two genres,
// and the two presentation helpers that give everything a picture.
export type { BusinessType, CatalogPlaylist, Genre, Mood, Track } from './types';
export { catalogTracks } from './tracks';
export { catalogPlaylists } from './playlists';
export { genreList } from './genres';
export { gradientForName, gradientPalette, nameHash } from './gradient';
export { PlaylistCover, type PlaylistCoverProps } from './PlaylistCover';
