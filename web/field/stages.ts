// Lifecycle stages of a prospect (badge, colour, filter pill) and the marks of
// CRM activity channels.

export interface StageStyle {
  code: string;
  badge: string;
  colour: string;
  filter: string;
}

export const LIFECYCLE_STAGES: readonly StageStyle[] = [
  { code: 'LEAD', badge: 'Lead', colour: '#6b7280', filter: 'Lead' },
  { code: 'ENGAGED', badge: 'Engagé', colour: '#3b82f6', filter: 'Engagé' },
  { code: 'TRIALING', badge: 'Trial', colour: '#8b5cf6', filter: 'Trial' },
  { code: 'ACTIVE', badge: 'Actif', colour: '#16a34a', filter: 'Actif' },
  { code: 'AT_RISK', badge: 'À risque', colour: '#f59e0b', filter: 'À risque' },
  { code: 'CHURNED', badge: 'Perdu', colour: '#dc2626', filter: 'Churn' },
  { code: 'NURTURE', badge: 'Nurture', colour: '#737373', filter: 'Nurture' },
];

const BY_CODE = new Map(LIFECYCLE_STAGES.map((s) => [s.code, s]));

/** Badge and colour of a stage; an unknown stage shows its own code (or "—") in grey. */
export function stageStyle(code: string | null | undefined): { badge: string; colour: string } {
  const known = code ? BY_CODE.get(code) : undefined;
  return known ?? { badge: code || '—', colour: '#6b7280' };
}

const CHANNEL_MARKS: Record<string, string> = {
  D2D_VISIT: '🚪',
  EMAIL_OUT: '📧',
  EMAIL_IN: '📩',
  CALL_OUT: '📞',
  CALL_IN: '📲',
  NOTE: '📝',
  MEETING: '🤝',
  WHATSAPP_OUT: '💬',
  WHATSAPP_IN: '💬',
  SMS_OUT: '✉️',
  LRAR_SENT: '📬',
};

export function channelMark(channel: string): string {
  return CHANNEL_MARKS[channel] ?? '·';
}

/** A colour at 13 % opacity (the badge's tint). */
export function tint(colour: string, alpha = '21'): string {
  return `${colour}${alpha}`;
}
