import type { HelpCollection } from './types';

/** Where customers write; every fallback answer points there. */
export const SUPPORT_EMAIL = 'support@tunevara.fr';

/** The eight collections, in the order the help centre shows them. */
export const helpCollections: readonly HelpCollection[] = Object.freeze([
  { id: 'account', name: 'Compte & abonnement', iconName: 'User', description: 'Gérer votre compte, abonnement, facturation' },
  { id: 'billing', name: 'Facturation', iconName: 'CreditCard', description: 'Paiements, factures, remboursements, TVA' },
  {
    id: 'audio',
    name: 'Audio & lecture',
    iconName: 'Music',
    description: 'Crossfade, volume, formats audio, qualité, problèmes de lecture',
  },
  {
    id: 'multizone',
    name: 'Multi-zone',
    iconName: 'Layers',
    description: 'Créer des zones, planning, Sonos, AirPlay, synchronisation',
  },
  { id: 'compliance', name: 'Conformité légale', iconName: 'Shield', description: 'AI Act art.50, SACEM/SPRE, C2PA, RGPD' },
  { id: 'commerce', name: 'Configuration commerce', iconName: 'Store', description: 'Type établissement, BPM par contexte, ambiance' },
  { id: 'employee', name: 'Mode employé', iconName: 'Lock', description: 'Configurer PIN, mode kiosque, oubli de PIN' },
  { id: 'contact', name: 'Contact équipe', iconName: 'MessageCircle', description: 'Email support, urgences, horaires, SLA' },
]);
