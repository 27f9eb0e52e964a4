// Public face of the player room. Placeholders until the playback engine lands;
// the shell and the screens import only from here.
export { PlayerProvider, usePlayerActions } from './PlayerProvider';
export { AudioGraphProvider } from './AudioGraphProvider';
export { PlayerBar } from './views/PlayerBar';
export { MiniPlayer } from './views/MiniPlayer';
