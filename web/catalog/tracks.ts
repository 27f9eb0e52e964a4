import type { Track } from './types';

const cover = (id: number) => `/covers/tracks/${id}.jpg`;

/** The eleven tracks, in id order. The audio files live under web/public/audio/ (tools/trackgen makes them). */
export const catalogTracks: readonly Track[] = Object.freeze([
  {
    id: 1, title: 'Café du Matin', artist: 'Tunevara AI', genre: 'jazz-swing', subgenre: 'Jazz Café',
    duration: 90, bpm: 95, energy: 35, key: 'Bb', camelot: '6A', brightness: 45,
    file: '/audio/jazz_cafe.mp3', cover: cover(1),
  },
  {
    id: 2, title: 'Dîner aux Chandelles', artist: 'Tunevara AI', genre: 'lounge', subgenre: 'Dîner Lounge',
    duration: 90, bpm: 78, energy: 25, key: 'Dm', camelot: '7A', brightness: 38,
    file: '/audio/lounge_dinner.mp3', cover: cover(2),
  },
  {
    id: 3, title: 'Bossa do Sol', artist: 'Tunevara AI', genre: 'bossa-nova', subgenre: 'Bossa Nova',
    duration: 90, bpm: 110, energy: 40, key: 'Am', camelot: '8A', brightness: 52,
    file: '/audio/bossa_nova.mp3', cover: cover(3),
  },
  {
    id: 4, title: 'Zen Garden', artist: 'Tunevara AI', genre: 'ambient', subgenre: 'Ambient & Spa',
    duration: 90, bpm: 65, energy: 15, key: 'C', camelot: '8B', brightness: 28,
    file: '/audio/zen_spa.mp3', cover: cover(4),
  },
  {
    id: 5, title: 'Soft Afternoon', artist: 'Tunevara AI', genre: 'chill', subgenre: 'Chill Downtempo',
    duration: 90, bpm: 78, energy: 30, key: 'G', camelot: '9B', brightness: 42,
    file: '/audio/chill_soft.mp3', cover: cover(5),
  },
  {
    id: 6, title: 'Boutique Stroll', artist: 'Tunevara AI', genre: 'indie', subgenre: 'Indie Pop',
    duration: 90, bpm: 105, energy: 55, key: 'E', camelot: '12B', brightness: 62,
    file: '/audio/pop_shopping.mp3', cover: cover(6),
  },
  {
    id: 7, title: 'Grand Hotel', artist: 'Tunevara AI', genre: 'lounge', subgenre: 'Elegant Lounge',
    duration: 90, bpm: 72, energy: 28, key: 'F', camelot: '7B', brightness: 40,
    file: '/audio/elegant_lounge.mp3', cover: cover(7),
  },
  {
    id: 8, title: 'Power Pulse', artist: 'Tunevara AI', genre: 'edm', subgenre: 'Electronic Energy',
    duration: 90, bpm: 124, energy: 80, key: 'Am', camelot: '8A', brightness: 72,
    file: '/audio/electro_workout.mp3', cover: cover(8),
  },
  {
    id: 9, title: 'Late Night Groove', artist: 'Tunevara AI', genre: 'deep-house', subgenre: 'Deep House',
    duration: 90, bpm: 118, energy: 55, key: 'Gm', camelot: '6A', brightness: 50,
    file: '/audio/deep_house.mp3', cover: cover(9),
  },
  {
    id: 10, title: 'Velvet Hours', artist: 'Tunevara AI', genre: 'rnb', subgenre: 'Smooth R&B',
    duration: 90, bpm: 88, energy: 50, key: 'Db', camelot: '12A', brightness: 55,
    file: '/audio/urban.mp3', cover: cover(10),
  },
  {
    id: 11, title: 'The Trip', artist: 'Pastel Meridian', genre: 'indie', subgenre: 'Dream Pop',
    duration: 210, bpm: 100, energy: 45, key: 'A', camelot: '11B', brightness: 48,
    file: '/audio/the_trip.mp3', cover: cover(11),
  },
].map((t) => Object.freeze(t)));
