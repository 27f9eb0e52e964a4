// Demo prospects for field mode (shops of central Paris).

export interface SeedProspect {
  name: string;
  commercialName?: string;
  legalName?: string;
  address: string;
  city: string;
  postalCode: string;
  latitude: number;
  longitude: number;
  phone?: string;
  email?: string;
  siret?: string;
  lifecycleStage: string;
  nextActionInDays?: number;
  activities?: { channel: string; subject: string; body?: string }[];
}

export const SEED_PROSPECTS: SeedProspect[] = [
  {
    name: 'Le Comptoir du Marché',
    legalName: 'SAS Le Comptoir du Marché',
    address: '12 rue Montorgueil',
    city: 'Paris',
    postalCode: '75002',
    latitude: 48.8647,
    longitude: 2.3469,
    phone: '01 42 36 00 01',
    email: 'contact@comptoir-marche.fr',
    siret: '81234567800011',
    lifecycleStage: 'LEAD',
    activities: [{ channel: 'D2D_VISIT', subject: 'Première visite', body: 'Gérant absent, revenir le matin.' }],
  },
  {
    name: 'Salon Élégance',
    commercialName: 'Élégance Coiffure',
    address: '4 rue du Nil',
    city: 'Paris',
    postalCode: '75002',
    latitude: 48.8676,
    longitude: 2.3476,
    phone: '01 40 26 11 22',
    siret: '79876543200027',
    lifecycleStage: 'ENGAGED',
    nextActionInDays: 2,
    activities: [
      { channel: 'CALL_OUT', subject: 'Appel de suivi' },
      { channel: 'EMAIL_OUT', subject: 'Envoi de la plaquette' },
    ],
  },
  {
    name: 'Bistrot des Halles',
    address: '27 rue Berger',
    city: 'Paris',
    postalCode: '75001',
    latitude: 48.8619,
    longitude: 2.3455,
    phone: '01 45 08 33 44',
    lifecycleStage: 'TRIALING',
    nextActionInDays: 5,
  },
  {
    name: 'Spa Lumière',
    address: '9 rue de Turenne',
    city: 'Paris',
    postalCode: '75004',
    latitude: 48.8554,
    longitude: 2.3633,
    email: 'bonjour@spa-lumiere.fr',
    siret: '83456789000015',
    lifecycleStage: 'ACTIVE',
  },
  {
    name: 'Boutique Oslo',
    address: '31 rue Charlot',
    city: 'Paris',
    postalCode: '75003',
    latitude: 48.8632,
    longitude: 2.3633,
    lifecycleStage: 'AT_RISK',
    activities: [{ channel: 'NOTE', subject: 'Se plaint du volume par défaut' }],
  },
  {
    name: 'Gym Bastille Fit',
    address: '5 rue de la Roquette',
    city: 'Paris',
    postalCode: '75011',
    latitude: 48.8539,
    longitude: 2.3714,
    phone: '09 80 00 12 34',
    lifecycleStage: 'CHURNED',
  },
  {
    name: 'Hôtel des Arts',
    address: '18 rue Saint-Denis',
    city: 'Paris',
    postalCode: '75001',
    latitude: 48.8594,
    longitude: 2.3488,
    lifecycleStage: 'NURTURE',
  },
  {
    name: 'Café Pimpin',
    commercialName: 'Pimpin',
    address: '2 rue Dupetit-Thouars',
    city: 'Paris',
    postalCode: '75003',
    latitude: 48.8665,
    longitude: 2.3628,
    lifecycleStage: 'LEAD',
  },
  {
    name: 'Atelier Beauté Marais',
    address: '44 rue Vieille-du-Temple',
    city: 'Paris',
    postalCode: '75004',
    latitude: 48.8584,
    longitude: 2.3591,
    phone: '01 48 87 22 10',
    lifecycleStage: 'ENGAGED',
    nextActionInDays: 1,
  },
  {
    name: 'Le Petit Zinc',
    address: '61 rue Oberkampf',
    city: 'Paris',
    postalCode: '75011',
    latitude: 48.8653,
    longitude: 2.3767,
    lifecycleStage: 'LEAD',
  },
];
