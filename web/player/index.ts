// Public face of the player room. Placeholders until the playback engine lands.
export { PlayerProvider } from './PlayerProvider';
