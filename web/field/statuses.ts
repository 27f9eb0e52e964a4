// Visit statuses, their categories and what each one asks for before it is
// confirmed (a date, an extra field).
import type { StatusMetadata } from '@/service';

export type CategoryLetter = 'A' | 'B' | 'C' | 'D' | 'E' | 'F';
export type ExtraField = 'competitorName' | 'employeeEmail' | 'bossSchedule' | 'atRiskReason';

export interface StatusCategory {
  letter: CategoryLetter;
  label: string;
  colour: string;
}

export interface VisitStatus {
  code: string;
  label: string;
  category: CategoryLetter;
  needsDate: boolean;
  extra?: ExtraField;
}

export const CATEGORIES: readonly StatusCategory[] = [
  { letter: 'A', label: 'Pas visité', colour: '#6b7280' },
  { letter: 'B', label: 'Intéressé', colour: '#16a34a' },
  { letter: 'C', label: 'Incertain', colour: '#f59e0b' },
  { letter: 'D', label: 'Refus', colour: '#dc2626' },
  { letter: 'E', label: 'Boss pas vu', colour: '#7c3aed' },
  { letter: 'F', label: 'Client', colour: '#2563eb' },
];

const s = (code: string, label: string, needsDate = false, extra?: ExtraField): VisitStatus => ({
  code,
  label,
  category: code[0] as CategoryLetter,
  needsDate,
  ...(extra ? { extra } : {}),
});

export const VISIT_STATUSES: readonly VisitStatus[] = [
  s('A_TO_VISIT', 'À visiter'),
  s('A_TOUR_PLANNED', 'Tournée prévue'),
  s('A_COLD_PENDING', 'Cold en attente'),
  s('B_DEMO_SCHEDULED', 'Demo planifiée', true),
  s('B_TRIAL_ACTIVE', 'Trial actif'),
  s('B_INTERESTED_RECONTACT', 'Intéressé — Recontacter', true),
  s('B_QUOTE_REQUESTED', 'Devis demandé'),
  s('B_BOSS_ABSENT_INTERESTED', 'Patron absent — Intéressé', true),
  s('C_THINKING_FOLLOWUP', 'Réfléchit — Relance'),
  s('C_QUALIFY_BY_EMAIL', 'Qualifier par email'),
  s('C_NOT_RIGHT_TIME', 'Pas le bon moment', true),
  s('C_SACEM_NURTURE', 'Nurture SACEM'),
  s('D_NOT_INTERESTED', 'Pas intéressé'),
  s('D_COMPETITOR_LOCKED', 'Concurrent — Engagé', false, 'competitorName'),
  s('D_HOSTILE_BLACKLIST', 'Hostile — Blacklist'),
  s('D_BUSINESS_CLOSING', 'Fermeture commerce'),
  s('E_BOSS_ABSENT_REVISIT', 'Patron absent — Revisiter', true, 'bossSchedule'),
  s('E_CARD_LEFT_EMPLOYEE', 'Carte laissée (employé)', false, 'employeeEmail'),
  s('E_GATEKEEPER_BLOCKED', 'Bloqué par portier'),
  s('F_TRIAL_ACTIVE', 'Trial actif (client)'),
  s('F_CLIENT_HEALTHY', 'Client sain'),
  s('F_CLIENT_AT_RISK', 'Client à risque', false, 'atRiskReason'),
  s('F_CHURNED_WINBACK', 'Churné — Win-back'),
];

/** Label of each extra field (also its placeholder). */
export const EXTRA_FIELD_LABELS: Record<ExtraField, string> = {
  competitorName: 'Nom du concurrent',
  employeeEmail: "Email de l'employé",
  bossSchedule: 'Horaires du patron',
  atRiskReason: 'Raison du risque',
};

const STATUS_BY_CODE = new Map(VISIT_STATUSES.map((v) => [v.code, v]));

export function statusByCode(code: string): VisitStatus | undefined {
  return STATUS_BY_CODE.get(code);
}

export function categoryOf(letter: CategoryLetter): StatusCategory {
  return CATEGORIES.find((c) => c.letter === letter)!;
}

export function statusesOf(letter: CategoryLetter): VisitStatus[] {
  return VISIT_STATUSES.filter((v) => v.category === letter);
}

/** Whether the status has a step of its own for a date or an extra field. */
export function needsDetails(status: VisitStatus): boolean {
  return status.needsDate || status.extra !== undefined;
}

export interface StatusDetails {
  date?: string;
  extra?: string;
  notes?: string;
}

/** The metadata sent with a status: only the members it has, undefined when none. */
export function statusMetadata(status: VisitStatus, details: StatusDetails): StatusMetadata | undefined {
  const metadata: StatusMetadata = {};
  const date = details.date?.trim();
  const extra = details.extra?.trim();
  const notes = details.notes?.trim();
  if (status.needsDate && date) metadata.date = date;
  if (status.extra && extra) metadata[status.extra] = extra;
  if (notes) metadata.notes = notes;
  return Object.keys(metadata).length > 0 ? metadata : undefined;
}

/** Whether the details step may move on: a required date must be chosen, not before `today`. */
export function detailsComplete(status: VisitStatus, details: StatusDetails, today: string): boolean {
  if (!status.needsDate) return true;
  const date = details.date?.trim() ?? '';
  return /^\d{4}-\d{2}-\d{2}$/.test(date) && date >= today;
}

// ----- the sheet's steps ---------------------------------------------------------

export type ClassifyStep = 'categories' | 'statuses' | 'details' | 'preview';

export interface ClassifyState {
  step: ClassifyStep;
  category: CategoryLetter | null;
  status: VisitStatus | null;
  details: StatusDetails;
}

export const INITIAL_CLASSIFY: ClassifyState = { step: 'categories', category: null, status: null, details: {} };

export type ClassifyAction =
  | { type: 'category'; letter: CategoryLetter }
  | { type: 'status'; code: string }
  | { type: 'details'; details: StatusDetails }
  | { type: 'next' }
  | { type: 'back' }
  | { type: 'reset' };

export function classifyReducer(state: ClassifyState, action: ClassifyAction): ClassifyState {
  switch (action.type) {
    case 'category':
      return { ...INITIAL_CLASSIFY, step: 'statuses', category: action.letter };
    case 'status': {
      const status = statusByCode(action.code);
      if (!status) return state;
      return { ...state, status, details: {}, step: needsDetails(status) ? 'details' : 'preview' };
    }
    case 'details':
      return { ...state, details: { ...state.details, ...action.details } };
    case 'next':
      return state.step === 'details' ? { ...state, step: 'preview' } : state;
    case 'back':
      if (state.step === 'statuses') return INITIAL_CLASSIFY;
      if (state.step === 'details') return { ...state, step: 'statuses', status: null, details: {} };
      if (state.step === 'preview') {
        return state.status && needsDetails(state.status)
          ? { ...state, step: 'details' }
          : { ...state, step: 'statuses', status: null, details: {} };
      }
      return state;
    case 'reset':
      return INITIAL_CLASSIFY;
  }
}
