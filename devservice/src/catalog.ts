// The built-in catalog as the service knows it: the eleven tracks and the
// thirty-six default playlists (ids, names, tracks and tags).

export interface CatalogTrack {
  id: number;
  title: string;
  genre: string;
  subgenre: string;
  duration: number;
  bpm: number;
  energy: number;
  key: string;
  camelot: string;
}

export interface CatalogPlaylist {
  id: string;
  name: string;
  description: string;
  trackIds: number[];
  genres: string[];
  businessTypes: string[];
  moods: string[];
}

export const TRACKS: CatalogTrack[] = [
  { id: 1, title: 'Café du Matin', genre: 'jazz-swing', subgenre: 'Jazz Café', duration: 90, bpm: 95, energy: 35, key: 'Bb', camelot: '6A' },
  { id: 2, title: 'Dîner aux Chandelles', genre: 'lounge', subgenre: 'Dîner Lounge', duration: 90, bpm: 78, energy: 25, key: 'Dm', camelot: '7A' },
  { id: 3, title: 'Bossa do Sol', genre: 'bossa-nova', subgenre: 'Bossa Nova', duration: 90, bpm: 110, energy: 40, key: 'Am', camelot: '8A' },
  { id: 4, title: 'Zen Garden', genre: 'ambient', subgenre: 'Ambient & Spa', duration: 90, bpm: 65, energy: 15, key: 'C', camelot: '8B' },
  { id: 5, title: 'Soft Afternoon', genre: 'chill', subgenre: 'Chill Downtempo', duration: 90, bpm: 78, energy: 30, key: 'G', camelot: '9B' },
  { id: 6, title: 'Boutique Stroll', genre: 'indie', subgenre: 'Indie Pop', duration: 90, bpm: 105, energy: 55, key: 'E', camelot: '12B' },
  { id: 7, title: 'Grand Hotel', genre: 'lounge', subgenre: 'Elegant Lounge', duration: 90, bpm: 72, energy: 28, key: 'F', camelot: '7B' },
  { id: 8, title: 'Power Pulse', genre: 'edm', subgenre: 'Electronic Energy', duration: 90, bpm: 124, energy: 80, key: 'Am', camelot: '8A' },
  { id: 9, title: 'Late Night Groove', genre: 'deep-house', subgenre: 'Deep House', duration: 90, bpm: 118, energy: 55, key: 'Gm', camelot: '6A' },
  { id: 10, title: 'Velvet Hours', genre: 'rnb', subgenre: 'Smooth R&B', duration: 90, bpm: 88, energy: 50, key: 'Db', camelot: '12A' },
  { id: 11, title: 'The Trip', genre: 'indie', subgenre: 'Dream Pop', duration: 210, bpm: 100, energy: 45, key: 'A', camelot: '11B' },
];

export const PLAYLISTS: CatalogPlaylist[] = [
  { id: 'morning-coffee', name: 'Morning Coffee', description: 'Café spé, boulangerie, coworking & brunch', trackIds: [1,3,5], genres: ['lounge', 'jazz-swing', 'chill'], businessTypes: ['restaurant', 'salon', 'office'], moods: ['chill', 'jazz', 'lounge'] },
  { id: 'soir-elegance', name: 'Soir Elegance', description: 'Resto chic, bistronomie, hôtel lux & bar à vin', trackIds: [2,7,5], genres: ['lounge', 'jazz-swing'], businessTypes: ['restaurant', 'hotel', 'bar'], moods: ['lounge', 'classical'] },
  { id: 'zen-wellness', name: 'Zen Wellness', description: 'Spa, yoga, pilates & instituts beauté', trackIds: [4,5,11], genres: ['ambient', 'chill'], businessTypes: ['spa', 'salon', 'hotel'], moods: ['ambient', 'chill', 'classical'] },
  { id: 'modern-days', name: 'Modern Days', description: 'Boutique hôtel, concept store, mode, coiffeurs', trackIds: [6,11,10], genres: ['indie', 'chill'], businessTypes: ['boutique', 'salon', 'hotel', 'office'], moods: ['acoustic', 'pop'] },
  { id: 'cocktail-time', name: 'Cocktail Time', description: 'Terrasse, apéro, beach bar & rooftop', trackIds: [9,5,3], genres: ['edm', 'rnb', 'indie'], businessTypes: ['bar', 'restaurant'], moods: ['energetic', 'pop'] },
  { id: 'movement', name: 'Movement', description: 'Bar soirée, club lounge, gym & retail actif', trackIds: [8,9,10], genres: ['edm', 'deep-house'], businessTypes: ['gym', 'bar'], moods: ['energetic', 'electronic'] },
  { id: 'cafe-matin', name: 'Café du Matin', description: 'Ambiance douce pour bien démarrer la journée', trackIds: [1,5,3,7,11], genres: ['jazz-swing', 'lounge', 'chill'], businessTypes: ['restaurant', 'office'], moods: ['jazz', 'chill', 'lounge'] },
  { id: 'cafe-brunch', name: 'Brunch Vibes', description: 'Détente et bonne humeur pour un brunch réussi', trackIds: [3,1,5,6,11], genres: ['bossa-nova', 'indie', 'chill'], businessTypes: ['restaurant', 'salon'], moods: ['chill', 'acoustic', 'pop'] },
  { id: 'cafe-cosy', name: 'Cosy Corner', description: 'Chaleureux et feutré pour un café douillet', trackIds: [5,4,1,7,2], genres: ['chill', 'ambient', 'lounge'], businessTypes: ['restaurant', 'hotel'], moods: ['chill', 'ambient', 'lounge'] },
  { id: 'cafe-coworking', name: 'Focus Flow', description: 'Concentration et productivité pour coworkers', trackIds: [5,11,4,1,6], genres: ['chill', 'indie', 'ambient'], businessTypes: ['office'], moods: ['chill', 'acoustic', 'ambient'] },
  { id: 'resto-bistro', name: 'Bistro Parisien', description: "L'âme d'un bistro authentique et convivial", trackIds: [1,3,7,2,5], genres: ['jazz-swing', 'bossa-nova', 'lounge'], businessTypes: ['restaurant'], moods: ['jazz', 'lounge', 'chill'] },
  { id: 'resto-gastro', name: 'Table Gastronomique', description: 'Élégance et raffinement pour grande table', trackIds: [2,7,4,5,1], genres: ['lounge', 'ambient', 'jazz-swing'], businessTypes: ['restaurant', 'hotel'], moods: ['lounge', 'classical', 'ambient'] },
  { id: 'resto-aperitif', name: "L'Heure de l'Apéro", description: 'Apéritif festif et décontracté', trackIds: [9,3,6,5,10], genres: ['deep-house', 'bossa-nova', 'indie'], businessTypes: ['restaurant', 'bar'], moods: ['energetic', 'pop', 'lounge'] },
  { id: 'resto-sunday-vibes', name: 'Sunday Vibes', description: 'Dimanche en douceur, brunch relaxant', trackIds: [3,5,11,1,4], genres: ['bossa-nova', 'chill', 'indie'], businessTypes: ['restaurant'], moods: ['chill', 'acoustic', 'lounge'] },
  { id: 'bar-happy-hour', name: 'Happy Hour', description: 'Ambiance pré-soirée, énergie montante', trackIds: [9,10,6,8,3], genres: ['deep-house', 'rnb', 'indie'], businessTypes: ['bar', 'restaurant'], moods: ['energetic', 'pop', 'electronic'] },
  { id: 'bar-rooftop', name: 'Rooftop Sunset', description: 'Coucher de soleil sur les toits de la ville', trackIds: [10,9,5,6,11], genres: ['rnb', 'deep-house', 'chill'], businessTypes: ['bar', 'hotel'], moods: ['energetic', 'lounge', 'pop'] },
  { id: 'bar-jazz-club', name: 'Jazz Club', description: "L'authenticité d'un vrai club de jazz", trackIds: [1,7,2,3,5], genres: ['jazz-swing', 'lounge', 'bossa-nova'], businessTypes: ['bar', 'restaurant', 'hotel'], moods: ['jazz', 'lounge', 'classical'] },
  { id: 'salon-detente', name: 'Détente Absolue', description: 'Relaxation douce pour coiffeurs et beauty', trackIds: [4,5,7,1,11], genres: ['ambient', 'chill', 'lounge'], businessTypes: ['salon', 'spa'], moods: ['chill', 'ambient', 'lounge'] },
  { id: 'salon-modern', name: 'Urban Style', description: 'Tendance et urban pour salon moderne', trackIds: [6,10,11,9,5], genres: ['indie', 'rnb', 'chill'], businessTypes: ['salon', 'boutique'], moods: ['pop', 'acoustic', 'energetic'] },
  { id: 'salon-luxe', name: 'Salon Prestige', description: 'Élégance premium pour instituts haut de gamme', trackIds: [7,2,4,5,1], genres: ['lounge', 'ambient', 'jazz-swing'], businessTypes: ['salon', 'hotel', 'spa'], moods: ['lounge', 'classical', 'chill'] },
  { id: 'salon-energique', name: 'Energie Positive', description: 'Motivation et bonne humeur pour salon dynamique', trackIds: [8,6,10,9,11], genres: ['edm', 'indie', 'rnb'], businessTypes: ['salon', 'gym'], moods: ['energetic', 'pop', 'electronic'] },
  { id: 'boutique-pop-fashion', name: 'Fashion Week', description: 'Tendance et chic pour boutique mode', trackIds: [6,11,10,9,5], genres: ['indie', 'rnb', 'chill'], businessTypes: ['boutique', 'salon'], moods: ['pop', 'energetic', 'acoustic'] },
  { id: 'boutique-concept-store', name: 'Concept Store', description: 'Curated et lifestyle pour concept store', trackIds: [11,6,5,3,10], genres: ['indie', 'chill', 'bossa-nova'], businessTypes: ['boutique'], moods: ['acoustic', 'chill', 'pop'] },
  { id: 'boutique-mode-douce', name: 'Mode Douce', description: 'Douceur et bienveillance pour boutique lifestyle', trackIds: [5,11,3,1,6], genres: ['chill', 'indie', 'bossa-nova'], businessTypes: ['boutique', 'salon'], moods: ['chill', 'acoustic', 'lounge'] },
  { id: 'spa-meditation', name: 'Méditation Profonde', description: 'Plénitude et sérénité pour séances de méditation', trackIds: [4,5,7,11,2], genres: ['ambient', 'chill', 'lounge'], businessTypes: ['spa', 'hotel'], moods: ['ambient', 'chill', 'classical'] },
  { id: 'spa-massage', name: 'Massage & Détente', description: 'Relaxation totale pour massages et soins', trackIds: [4,2,5,7,1], genres: ['ambient', 'lounge', 'chill'], businessTypes: ['spa', 'salon'], moods: ['ambient', 'chill', 'lounge'] },
  { id: 'spa-yoga-flow', name: 'Yoga Flow', description: 'Fluidité et équilibre pour pratique yoga', trackIds: [4,5,3,11,7], genres: ['ambient', 'bossa-nova', 'chill'], businessTypes: ['spa', 'gym'], moods: ['ambient', 'chill', 'acoustic'] },
  { id: 'spa-sauna', name: 'Sauna Nordique', description: 'Chaleur et silence pour espace sauna', trackIds: [4,7,5,2,1], genres: ['ambient', 'lounge', 'chill'], businessTypes: ['spa', 'hotel'], moods: ['ambient', 'classical', 'chill'] },
  { id: 'gym-cardio', name: 'Cardio Blast', description: 'Haute intensité pour entraînement cardio', trackIds: [8,9,10,6,11], genres: ['edm', 'deep-house', 'rnb'], businessTypes: ['gym'], moods: ['energetic', 'electronic', 'pop'] },
  { id: 'gym-musculation', name: 'Power Training', description: 'Force et endurance pour musculation intense', trackIds: [8,10,9,6,11], genres: ['edm', 'rnb', 'deep-house'], businessTypes: ['gym'], moods: ['energetic', 'electronic', 'pop'] },
  { id: 'gym-yoga-doux', name: 'Yoga Doux', description: 'Respiration et souplesse pour yoga restaurateur', trackIds: [4,5,11,3,7], genres: ['ambient', 'chill', 'bossa-nova'], businessTypes: ['gym', 'spa'], moods: ['chill', 'ambient', 'acoustic'] },
  { id: 'hotel-lobby-elegant', name: 'Grand Lobby', description: 'Accueil chaleureux et sophistiqué de grand hôtel', trackIds: [7,2,1,5,4], genres: ['lounge', 'jazz-swing', 'ambient'], businessTypes: ['hotel', 'restaurant'], moods: ['lounge', 'classical', 'chill'] },
  { id: 'hotel-rooftop-pool', name: 'Rooftop Pool', description: 'Détente luxueuse au bord de la piscine', trackIds: [3,10,9,5,6], genres: ['bossa-nova', 'rnb', 'deep-house'], businessTypes: ['hotel', 'spa'], moods: ['lounge', 'energetic', 'chill'] },
  { id: 'hotel-spa-wellness', name: 'Wellness Retreat', description: 'Bien-être total dans un cadre luxueux', trackIds: [4,7,5,2,11], genres: ['ambient', 'lounge', 'chill'], businessTypes: ['hotel', 'spa'], moods: ['ambient', 'classical', 'lounge'] },
  { id: 'office-focus', name: 'Deep Focus', description: 'Concentration maximale pour travail intense', trackIds: [5,4,11,1,7], genres: ['chill', 'ambient', 'lounge'], businessTypes: ['office'], moods: ['chill', 'ambient', 'acoustic'] },
  { id: 'office-creativity', name: 'Creativity Boost', description: 'Inspiration et créativité pour projets créatifs', trackIds: [11,6,3,5,10], genres: ['indie', 'bossa-nova', 'chill'], businessTypes: ['office'], moods: ['acoustic', 'pop', 'chill'] },
];

export const TRACK_IDS = new Set(TRACKS.map((t) => t.id));
export const PLAYLIST_BY_ID = new Map(PLAYLISTS.map((p) => [p.id, p]));
export const TRACK_BY_ID = new Map(TRACKS.map((t) => [t.id, t]));
