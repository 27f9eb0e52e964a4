import type { CatalogPlaylist } from './types';

type Row = Omit<CatalogPlaylist, 'cover' | 'isDefault' | '_curationStatus'>;

const frozen = (p: CatalogPlaylist): CatalogPlaylist => {
  Object.freeze(p.trackIds);
  Object.freeze(p.bpmRange);
  Object.freeze(p.genres);
  Object.freeze(p.businessTypes);
  Object.freeze(p.moods);
  return Object.freeze(p);
};

// Covers are local artwork shipped with the app, so they load offline.
const ambiance = (p: Row): CatalogPlaylist => frozen({ ...p, cover: `/covers/playlists/${p.id}.jpg`, isDefault: true });
const business = (p: Row): CatalogPlaylist =>
  frozen({ ...p, cover: `/covers/playlists/${p.id}.jpg`, isDefault: true, _curationStatus: 'approved' });

/**
 * The thirty-six catalog playlists in catalog order: the six ambiance playlists,
 * then the thirty business playlists.
 */
export const catalogPlaylists: readonly CatalogPlaylist[] = Object.freeze([
  ambiance({
    id: 'morning-coffee', name: 'Morning Coffee', icon: '☕',
    description: 'Café spé, boulangerie, coworking & brunch',
    trackIds: [1, 3, 5], color: '#C28B5C', bpmRange: [70, 100],
    genres: ['lounge', 'jazz-swing', 'chill'], businessTypes: ['restaurant', 'salon', 'office'], moods: ['chill', 'jazz', 'lounge'],
  }),
  ambiance({
    id: 'soir-elegance', name: 'Soir Elegance', icon: '🍷',
    description: 'Resto chic, bistronomie, hôtel lux & bar à vin',
    trackIds: [2, 7, 5], color: '#4A0E4E', bpmRange: [60, 80],
    genres: ['lounge', 'jazz-swing'], businessTypes: ['restaurant', 'hotel', 'bar'], moods: ['lounge', 'classical'],
  }),
  ambiance({
    id: 'zen-wellness', name: 'Zen Wellness', icon: '🧘',
    description: 'Spa, yoga, pilates & instituts beauté',
    trackIds: [4, 5, 11], color: '#006D6F', bpmRange: [50, 75],
    genres: ['ambient', 'chill'], businessTypes: ['spa', 'salon', 'hotel'], moods: ['ambient', 'chill', 'classical'],
  }),
  ambiance({
    id: 'modern-days', name: 'Modern Days', icon: '✨',
    description: 'Boutique hôtel, concept store, mode, coiffeurs',
    trackIds: [6, 11, 10], color: '#D17BB0', bpmRange: [90, 115],
    genres: ['indie', 'chill'], businessTypes: ['boutique', 'salon', 'hotel', 'office'], moods: ['acoustic', 'pop'],
  }),
  ambiance({
    id: 'cocktail-time', name: 'Cocktail Time', icon: '🍸',
    description: 'Terrasse, apéro, beach bar & rooftop',
    trackIds: [9, 5, 3], color: '#FF7F50', bpmRange: [95, 120],
    genres: ['edm', 'rnb', 'indie'], businessTypes: ['bar', 'restaurant'], moods: ['energetic', 'pop'],
  }),
  ambiance({
    id: 'movement', name: 'Movement', icon: '⚡',
    description: 'Bar soirée, club lounge, gym & retail actif',
    trackIds: [8, 9, 10], color: '#FF4500', bpmRange: [110, 130],
    genres: ['edm', 'deep-house'], businessTypes: ['gym', 'bar'], moods: ['energetic', 'electronic'],
  }),
  business({
    id: 'cafe-matin', name: 'Café du Matin', icon: '☕',
    description: 'Ambiance douce pour bien démarrer la journée',
    trackIds: [1, 5, 3, 7, 11], color: '#D4956A', bpmRange: [70, 95],
    genres: ['jazz-swing', 'lounge', 'chill'], businessTypes: ['restaurant', 'office'], moods: ['jazz', 'chill', 'lounge'],
  }),
  business({
    id: 'cafe-brunch', name: 'Brunch Vibes', icon: '🥐',
    description: 'Détente et bonne humeur pour un brunch réussi',
    trackIds: [3, 1, 5, 6, 11], color: '#F4A261', bpmRange: [85, 110],
    genres: ['bossa-nova', 'indie', 'chill'], businessTypes: ['restaurant', 'salon'], moods: ['chill', 'acoustic', 'pop'],
  }),
  business({
    id: 'cafe-cosy', name: 'Cosy Corner', icon: '🕯️',
    description: 'Chaleureux et feutré pour un café douillet',
    trackIds: [5, 4, 1, 7, 2], color: '#8B5E3C', bpmRange: [60, 85],
    genres: ['chill', 'ambient', 'lounge'], businessTypes: ['restaurant', 'hotel'], moods: ['chill', 'ambient', 'lounge'],
  }),
  business({
    id: 'cafe-coworking', name: 'Focus Flow', icon: '💻',
    description: 'Concentration et productivité pour coworkers',
    trackIds: [5, 11, 4, 1, 6], color: '#4A7C94', bpmRange: [75, 100],
    genres: ['chill', 'indie', 'ambient'], businessTypes: ['office'], moods: ['chill', 'acoustic', 'ambient'],
  }),
  business({
    id: 'resto-bistro', name: 'Bistro Parisien', icon: '🥖',
    description: 'L\'âme d\'un bistro authentique et convivial',
    trackIds: [1, 3, 7, 2, 5], color: '#C0392B', bpmRange: [80, 105],
    genres: ['jazz-swing', 'bossa-nova', 'lounge'], businessTypes: ['restaurant'], moods: ['jazz', 'lounge', 'chill'],
  }),
  business({
    id: 'resto-gastro', name: 'Table Gastronomique', icon: '🍽️',
    description: 'Élégance et raffinement pour grande table',
    trackIds: [2, 7, 4, 5, 1], color: '#2C3E50', bpmRange: [55, 80],
    genres: ['lounge', 'ambient', 'jazz-swing'], businessTypes: ['restaurant', 'hotel'], moods: ['lounge', 'classical', 'ambient'],
  }),
  business({
    id: 'resto-aperitif', name: 'L\'Heure de l\'Apéro', icon: '🥂',
    description: 'Apéritif festif et décontracté',
    trackIds: [9, 3, 6, 5, 10], color: '#F39C12', bpmRange: [95, 120],
    genres: ['deep-house', 'bossa-nova', 'indie'], businessTypes: ['restaurant', 'bar'], moods: ['energetic', 'pop', 'lounge'],
  }),
  business({
    id: 'resto-sunday-vibes', name: 'Sunday Vibes', icon: '🌿',
    description: 'Dimanche en douceur, brunch relaxant',
    trackIds: [3, 5, 11, 1, 4], color: '#27AE60', bpmRange: [70, 95],
    genres: ['bossa-nova', 'chill', 'indie'], businessTypes: ['restaurant'], moods: ['chill', 'acoustic', 'lounge'],
  }),
  business({
    id: 'bar-happy-hour', name: 'Happy Hour', icon: '🍻',
    description: 'Ambiance pré-soirée, énergie montante',
    trackIds: [9, 10, 6, 8, 3], color: '#E74C3C', bpmRange: [100, 125],
    genres: ['deep-house', 'rnb', 'indie'], businessTypes: ['bar', 'restaurant'], moods: ['energetic', 'pop', 'electronic'],
  }),
  business({
    id: 'bar-rooftop', name: 'Rooftop Sunset', icon: '🌅',
    description: 'Coucher de soleil sur les toits de la ville',
    trackIds: [10, 9, 5, 6, 11], color: '#E67E22', bpmRange: [95, 115],
    genres: ['rnb', 'deep-house', 'chill'], businessTypes: ['bar', 'hotel'], moods: ['energetic', 'lounge', 'pop'],
  }),
  business({
    id: 'bar-jazz-club', name: 'Jazz Club', icon: '🎷',
    description: 'L\'authenticité d\'un vrai club de jazz',
    trackIds: [1, 7, 2, 3, 5], color: '#1A1A2E', bpmRange: [75, 105],
    genres: ['jazz-swing', 'lounge', 'bossa-nova'], businessTypes: ['bar', 'restaurant', 'hotel'], moods: ['jazz', 'lounge', 'classical'],
  }),
  business({
    id: 'salon-detente', name: 'Détente Absolue', icon: '✂️',
    description: 'Relaxation douce pour coiffeurs et beauty',
    trackIds: [4, 5, 7, 1, 11], color: '#A29BFE', bpmRange: [60, 85],
    genres: ['ambient', 'chill', 'lounge'], businessTypes: ['salon', 'spa'], moods: ['chill', 'ambient', 'lounge'],
  }),
  business({
    id: 'salon-modern', name: 'Urban Style', icon: '💇',
    description: 'Tendance et urban pour salon moderne',
    trackIds: [6, 10, 11, 9, 5], color: '#6C5CE7', bpmRange: [90, 115],
    genres: ['indie', 'rnb', 'chill'], businessTypes: ['salon', 'boutique'], moods: ['pop', 'acoustic', 'energetic'],
  }),
  business({
    id: 'salon-luxe', name: 'Salon Prestige', icon: '💎',
    description: 'Élégance premium pour instituts haut de gamme',
    trackIds: [7, 2, 4, 5, 1], color: '#B8860B', bpmRange: [55, 80],
    genres: ['lounge', 'ambient', 'jazz-swing'], businessTypes: ['salon', 'hotel', 'spa'], moods: ['lounge', 'classical', 'chill'],
  }),
  business({
    id: 'salon-energique', name: 'Energie Positive', icon: '⚡',
    description: 'Motivation et bonne humeur pour salon dynamique',
    trackIds: [8, 6, 10, 9, 11], color: '#FD79A8', bpmRange: [105, 130],
    genres: ['edm', 'indie', 'rnb'], businessTypes: ['salon', 'gym'], moods: ['energetic', 'pop', 'electronic'],
  }),
  business({
    id: 'boutique-pop-fashion', name: 'Fashion Week', icon: '👗',
    description: 'Tendance et chic pour boutique mode',
    trackIds: [6, 11, 10, 9, 5], color: '#E84393', bpmRange: [95, 120],
    genres: ['indie', 'rnb', 'chill'], businessTypes: ['boutique', 'salon'], moods: ['pop', 'energetic', 'acoustic'],
  }),
  business({
    id: 'boutique-concept-store', name: 'Concept Store', icon: '🛍️',
    description: 'Curated et lifestyle pour concept store',
    trackIds: [11, 6, 5, 3, 10], color: '#2D3436', bpmRange: [88, 112],
    genres: ['indie', 'chill', 'bossa-nova'], businessTypes: ['boutique'], moods: ['acoustic', 'chill', 'pop'],
  }),
  business({
    id: 'boutique-mode-douce', name: 'Mode Douce', icon: '🌸',
    description: 'Douceur et bienveillance pour boutique lifestyle',
    trackIds: [5, 11, 3, 1, 6], color: '#DDA0DD', bpmRange: [75, 100],
    genres: ['chill', 'indie', 'bossa-nova'], businessTypes: ['boutique', 'salon'], moods: ['chill', 'acoustic', 'lounge'],
  }),
  business({
    id: 'spa-meditation', name: 'Méditation Profonde', icon: '🧘',
    description: 'Plénitude et sérénité pour séances de méditation',
    trackIds: [4, 5, 7, 11, 2], color: '#00B894', bpmRange: [45, 70],
    genres: ['ambient', 'chill', 'lounge'], businessTypes: ['spa', 'hotel'], moods: ['ambient', 'chill', 'classical'],
  }),
  business({
    id: 'spa-massage', name: 'Massage & Détente', icon: '💆',
    description: 'Relaxation totale pour massages et soins',
    trackIds: [4, 2, 5, 7, 1], color: '#0984E3', bpmRange: [55, 80],
    genres: ['ambient', 'lounge', 'chill'], businessTypes: ['spa', 'salon'], moods: ['ambient', 'chill', 'lounge'],
  }),
  business({
    id: 'spa-yoga-flow', name: 'Yoga Flow', icon: '🌊',
    description: 'Fluidité et équilibre pour pratique yoga',
    trackIds: [4, 5, 3, 11, 7], color: '#74B9FF', bpmRange: [65, 90],
    genres: ['ambient', 'bossa-nova', 'chill'], businessTypes: ['spa', 'gym'], moods: ['ambient', 'chill', 'acoustic'],
  }),
  business({
    id: 'spa-sauna', name: 'Sauna Nordique', icon: '🌲',
    description: 'Chaleur et silence pour espace sauna',
    trackIds: [4, 7, 5, 2, 1], color: '#A0522D', bpmRange: [50, 75],
    genres: ['ambient', 'lounge', 'chill'], businessTypes: ['spa', 'hotel'], moods: ['ambient', 'classical', 'chill'],
  }),
  business({
    id: 'gym-cardio', name: 'Cardio Blast', icon: '🏃',
    description: 'Haute intensité pour entraînement cardio',
    trackIds: [8, 9, 10, 6, 11], color: '#E17055', bpmRange: [120, 135],
    genres: ['edm', 'deep-house', 'rnb'], businessTypes: ['gym'], moods: ['energetic', 'electronic', 'pop'],
  }),
  business({
    id: 'gym-musculation', name: 'Power Training', icon: '💪',
    description: 'Force et endurance pour musculation intense',
    trackIds: [8, 10, 9, 6, 11], color: '#D63031', bpmRange: [115, 135],
    genres: ['edm', 'rnb', 'deep-house'], businessTypes: ['gym'], moods: ['energetic', 'electronic', 'pop'],
  }),
  business({
    id: 'gym-yoga-doux', name: 'Yoga Doux', icon: '🕊️',
    description: 'Respiration et souplesse pour yoga restaurateur',
    trackIds: [4, 5, 11, 3, 7], color: '#55EFC4', bpmRange: [60, 85],
    genres: ['ambient', 'chill', 'bossa-nova'], businessTypes: ['gym', 'spa'], moods: ['chill', 'ambient', 'acoustic'],
  }),
  business({
    id: 'hotel-lobby-elegant', name: 'Grand Lobby', icon: '🏨',
    description: 'Accueil chaleureux et sophistiqué de grand hôtel',
    trackIds: [7, 2, 1, 5, 4], color: '#636E72', bpmRange: [65, 90],
    genres: ['lounge', 'jazz-swing', 'ambient'], businessTypes: ['hotel', 'restaurant'], moods: ['lounge', 'classical', 'chill'],
  }),
  business({
    id: 'hotel-rooftop-pool', name: 'Rooftop Pool', icon: '🏊',
    description: 'Détente luxueuse au bord de la piscine',
    trackIds: [3, 10, 9, 5, 6], color: '#00CEC9', bpmRange: [90, 115],
    genres: ['bossa-nova', 'rnb', 'deep-house'], businessTypes: ['hotel', 'spa'], moods: ['lounge', 'energetic', 'chill'],
  }),
  business({
    id: 'hotel-spa-wellness', name: 'Wellness Retreat', icon: '🌺',
    description: 'Bien-être total dans un cadre luxueux',
    trackIds: [4, 7, 5, 2, 11], color: '#6A0572', bpmRange: [55, 80],
    genres: ['ambient', 'lounge', 'chill'], businessTypes: ['hotel', 'spa'], moods: ['ambient', 'classical', 'lounge'],
  }),
  business({
    id: 'office-focus', name: 'Deep Focus', icon: '🎯',
    description: 'Concentration maximale pour travail intense',
    trackIds: [5, 4, 11, 1, 7], color: '#353B48', bpmRange: [70, 95],
    genres: ['chill', 'ambient', 'lounge'], businessTypes: ['office'], moods: ['chill', 'ambient', 'acoustic'],
  }),
  business({
    id: 'office-creativity', name: 'Creativity Boost', icon: '🎨',
    description: 'Inspiration et créativité pour projets créatifs',
    trackIds: [11, 6, 3, 5, 10], color: '#F9CA24', bpmRange: [85, 108],
    genres: ['indie', 'bossa-nova', 'chill'], businessTypes: ['office'], moods: ['acoustic', 'pop', 'chill'],
  }),
]);
