// Visit statuses of field mode, what each one does to a prospect's lifecycle
// stage and the follow-up actions the service plans for it.

export const LIFECYCLE_STAGES = ['LEAD', 'ENGAGED', 'TRIALING', 'ACTIVE', 'AT_RISK', 'CHURNED', 'NURTURE'] as const;
export type LifecycleStage = (typeof LIFECYCLE_STAGES)[number];

export interface VisitStatus {
  code: string;
  label: string;
  stage: LifecycleStage | null;
  actions: string[];
}

const S = (code: string, label: string, stage: LifecycleStage | null, actions: string[]): VisitStatus => ({ code, label, stage, actions });

export const STATUSES: VisitStatus[] = [
  S('A_TO_VISIT', 'À visiter', 'LEAD', ['Ajout à la prochaine tournée']),
  S('A_TOUR_PLANNED', 'Tournée prévue', 'LEAD', ['Rappel la veille de la tournée']),
  S('A_COLD_PENDING', 'Cold en attente', 'LEAD', []),
  S('B_DEMO_SCHEDULED', 'Demo planifiée', 'ENGAGED', ['Email de confirmation de la démo au gérant', 'Rappel la veille de la démo']),
  S('B_TRIAL_ACTIVE', 'Trial actif', 'TRIALING', ["Ouverture d'un essai de 14 jours", 'Point de suivi à J+7']),
  S('B_INTERESTED_RECONTACT', 'Intéressé — Recontacter', 'ENGAGED', ['Relance planifiée à la date choisie']),
  S('B_QUOTE_REQUESTED', 'Devis demandé', 'ENGAGED', ['Envoi du devis sous 24 h']),
  S('B_BOSS_ABSENT_INTERESTED', 'Patron absent — Intéressé', 'ENGAGED', ['Nouvelle visite à la date choisie', 'Email de présentation au gérant']),
  S('C_THINKING_FOLLOWUP', 'Réfléchit — Relance', 'ENGAGED', ['Relance dans 7 jours']),
  S('C_QUALIFY_BY_EMAIL', 'Qualifier par email', 'LEAD', ['Séquence email de qualification']),
  S('C_NOT_RIGHT_TIME', 'Pas le bon moment', 'NURTURE', ['Relance à la date choisie']),
  S('C_SACEM_NURTURE', 'Nurture SACEM', 'NURTURE', ['Envoi du guide SACEM/SPRE', 'Relance dans 30 jours']),
  S('D_NOT_INTERESTED', 'Pas intéressé', 'NURTURE', ['Relance dans 6 mois']),
  S('D_COMPETITOR_LOCKED', 'Concurrent — Engagé', 'NURTURE', ["Relance avant l'échéance du contrat concurrent"]),
  S('D_HOSTILE_BLACKLIST', 'Hostile — Blacklist', 'CHURNED', ['Exclusion des prochaines tournées']),
  S('D_BUSINESS_CLOSING', 'Fermeture commerce', 'CHURNED', ['Fiche archivée']),
  S('E_BOSS_ABSENT_REVISIT', 'Patron absent — Revisiter', null, ['Nouvelle visite planifiée']),
  S('E_CARD_LEFT_EMPLOYEE', 'Carte laissée (employé)', null, ["Email de suivi à l'employé"]),
  S('E_GATEKEEPER_BLOCKED', 'Bloqué par portier', null, ['Approche par email au siège']),
  S('F_TRIAL_ACTIVE', 'Trial actif (client)', 'TRIALING', ["Point de suivi de l'essai"]),
  S('F_CLIENT_HEALTHY', 'Client sain', 'ACTIVE', []),
  S('F_CLIENT_AT_RISK', 'Client à risque', 'AT_RISK', ['Appel du service client sous 48 h']),
  S('F_CHURNED_WINBACK', 'Churné — Win-back', 'CHURNED', ['Offre de reconquête par email']),
];

export const STATUS_CODES = STATUSES.map((s) => s.code) as [string, ...string[]];
export const STATUS_BY_CODE = new Map(STATUSES.map((s) => [s.code, s]));

export interface StatusPreview {
  lifecycleChange?: LifecycleStage;
  actions: { description: string }[];
}

export function previewStatus(currentStage: string, code: string, metadata?: { date?: string }): StatusPreview {
  const status = STATUS_BY_CODE.get(code);
  if (!status) return { actions: [] };
  const actions = status.actions.map((description) => ({
    description: metadata?.date && /date choisie/.test(description) ? description.replace('la date choisie', `le ${metadata.date}`) : description,
  }));
  return status.stage && status.stage !== currentStage ? { lifecycleChange: status.stage, actions } : { actions };
}
