// The built-in catalog's eleven tracks (fields the player reads), for unit
// tests that must not depend on the catalog module's load order.
export interface FixtureTrack {
  id: number;
  title: string;
  artist: string;
  genre: string;
  subgenre: string;
  duration: number;
  bpm: number;
  energy: number;
  key: string;
  camelot: string;
  brightness: number;
  file: string;
  cover: string;
}

const row = (
  id: number,
  title: string,
  artist: string,
  genre: string,
  subgenre: string,
  duration: number,
  bpm: number,
  energy: number,
  key: string,
  camelot: string,
  brightness: number,
  file: string,
): FixtureTrack => ({ id, title, artist, genre, subgenre, duration, bpm, energy, key, camelot, brightness, file, cover: '' });

export const fixtureTracks: FixtureTrack[] = [
  row(1, 'Café du Matin', 'Tunevara AI', 'jazz-swing', 'Jazz Café', 90, 95, 35, 'Bb', '6A', 45, '/audio/jazz_cafe.mp3'),
  row(2, 'Dîner aux Chandelles', 'Tunevara AI', 'lounge', 'Dîner Lounge', 90, 78, 25, 'Dm', '7A', 38, '/audio/lounge_dinner.mp3'),
  row(3, 'Bossa do Sol', 'Tunevara AI', 'bossa-nova', 'Bossa Nova', 90, 110, 40, 'Am', '8A', 52, '/audio/bossa_nova.mp3'),
  row(4, 'Zen Garden', 'Tunevara AI', 'ambient', 'Ambient & Spa', 90, 65, 15, 'C', '8B', 28, '/audio/zen_spa.mp3'),
  row(5, 'Soft Afternoon', 'Tunevara AI', 'chill', 'Chill Downtempo', 90, 78, 30, 'G', '9B', 42, '/audio/chill_soft.mp3'),
  row(6, 'Boutique Stroll', 'Tunevara AI', 'indie', 'Indie Pop', 90, 105, 55, 'E', '12B', 62, '/audio/pop_shopping.mp3'),
  row(7, 'Grand Hotel', 'Tunevara AI', 'lounge', 'Elegant Lounge', 90, 72, 28, 'F', '7B', 40, '/audio/elegant_lounge.mp3'),
  row(8, 'Power Pulse', 'Tunevara AI', 'edm', 'Electronic Energy', 90, 124, 80, 'Am', '8A', 72, '/audio/electro_workout.mp3'),
  row(9, 'Late Night Groove', 'Tunevara AI', 'deep-house', 'Deep House', 90, 118, 55, 'Gm', '6A', 50, '/audio/deep_house.mp3'),
  row(10, 'Velvet Hours', 'Tunevara AI', 'rnb', 'Smooth R&B', 90, 88, 50, 'Db', '12A', 55, '/audio/urban.mp3'),
  row(11, 'The Trip', 'Outside Band', 'indie', 'Dream Pop', 210, 100, 45, 'A', '11B', 48, '/audio/the_trip.mp3'),
];

export const byId = (id: number): FixtureTrack => fixtureTracks.find((t) => t.id === id)!;
