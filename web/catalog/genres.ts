import type { Genre } from './types';

/** The genre vocabulary of chips and search, in display order; `all` stands for every genre. */
export const genreList: readonly Genre[] = Object.freeze([
  { id: 'all', name: 'Tout', icon: '🎵' },
  { id: 'jazz-swing', name: 'Jazz & Swing', icon: '🎷' },
  { id: 'blues', name: 'Blues', icon: '🎸' },
  { id: 'lounge', name: 'Lounge', icon: '🍸' },
  { id: 'pop', name: 'Pop', icon: '✨' },
  { id: 'chill', name: 'Chill', icon: '🌿' },
  { id: 'ambient', name: 'Ambient', icon: '🌌' },
  { id: 'deep-house', name: 'Deep House', icon: '🎧' },
  { id: 'edm', name: 'EDM', icon: '⚡' },
  { id: 'rnb', name: 'R&B', icon: '💜' },
  { id: 'classical', name: 'Classique', icon: '🎻' },
  { id: 'bossa-nova', name: 'Bossa Nova', icon: '🌴' },
  { id: 'world', name: 'World', icon: '🌍' },
  { id: 'acoustic-folk', name: 'Acoustic Folk', icon: '🪕' },
  { id: 'soul-funk-disco', name: 'Soul Funk Disco', icon: '🕺' },
  { id: 'lofi', name: 'Lo-fi', icon: '🎚️' },
  { id: 'synthwave', name: 'Synthwave', icon: '🌃' },
  { id: 'kids', name: 'Kids', icon: '🧸' },
  { id: 'seasonal', name: 'Seasonal', icon: '🎄' },
  { id: 'indie', name: 'Indie', icon: '🎤' },
  { id: 'latin', name: 'Latin', icon: '🪘' },
  { id: 'afrobeats', name: 'Afrobeats', icon: '🥁' },
].map((g) => Object.freeze(g)));
