import { describe, expect, it } from 'vitest';
import {
  CATEGORIES,
  INITIAL_CLASSIFY,
  VISIT_STATUSES,
  classifyReducer,
  detailsComplete,
  statusByCode,
  statusMetadata,
  statusesOf,
  type ClassifyAction,
  type ClassifyState,
} from './statuses';

const run = (...actions: ClassifyAction[]): ClassifyState => actions.reduce(classifyReducer, INITIAL_CLASSIFY);

describe('visit statuses', () => {
  it('every status belongs to the category of its letter', () => {
    for (const c of CATEGORIES) expect(statusesOf(c.letter).every((s) => s.code.startsWith(`${c.letter}_`))).toBe(true);
    expect(CATEGORIES.flatMap((c) => statusesOf(c.letter))).toEqual(VISIT_STATUSES);
  });

  it.each([
    // code, step after choosing it, metadata from full details
    ['B_QUOTE_REQUESTED', 'preview', undefined],
    ['A_TO_VISIT', 'preview', undefined],
    ['B_DEMO_SCHEDULED', 'details', { date: '2031-03-04', notes: 'Gérante ravie' }],
    ['C_NOT_RIGHT_TIME', 'details', { date: '2031-03-04', notes: 'Gérante ravie' }],
    ['D_COMPETITOR_LOCKED', 'details', { competitorName: 'Valeur', notes: 'Gérante ravie' }],
    ['E_BOSS_ABSENT_REVISIT', 'details', { date: '2031-03-04', bossSchedule: 'Valeur', notes: 'Gérante ravie' }],
    ['E_CARD_LEFT_EMPLOYEE', 'details', { employeeEmail: 'Valeur', notes: 'Gérante ravie' }],
    ['F_CLIENT_AT_RISK', 'details', { atRiskReason: 'Valeur', notes: 'Gérante ravie' }],
  ])('%s goes to %s and sends %o', (code, step, metadata) => {
    const status = statusByCode(code)!;
    const state = run({ type: 'category', letter: status.category }, { type: 'status', code });
    expect(state.step).toBe(step);
    const details = { date: ' 2031-03-04 ', extra: ' Valeur ', notes: ' Gérante ravie ' };
    // A status without a details step only ever carries what it was given: nothing.
    expect(statusMetadata(status, step === 'preview' ? {} : details)).toEqual(metadata);
  });

  it('sends no member that is blank, and undefined when none is left', () => {
    const status = statusByCode('E_BOSS_ABSENT_REVISIT')!;
    expect(statusMetadata(status, { date: '2031-01-02', extra: '  ', notes: '' })).toEqual({ date: '2031-01-02' });
    expect(statusMetadata(statusByCode('D_COMPETITOR_LOCKED')!, { extra: ' ', notes: ' ' })).toBeUndefined();
  });

  it.each([
    ['E_BOSS_ABSENT_REVISIT', {}, false],
    ['E_BOSS_ABSENT_REVISIT', { date: '2031-01-01' }, true], // the schedule may stay empty
    ['E_BOSS_ABSENT_REVISIT', { date: '2030-12-31' }, false], // before today
    ['B_DEMO_SCHEDULED', { date: '2031-01-01' }, true],
    ['D_COMPETITOR_LOCKED', {}, true],
  ] as const)('%s with %o may move on: %s', (code, details, complete) => {
    expect(detailsComplete(statusByCode(code)!, details, '2031-01-01')).toBe(complete);
  });

  it('going back from the preview keeps the typed details; once more forgets them', () => {
    let state = run({ type: 'category', letter: 'E' }, { type: 'status', code: 'E_CARD_LEFT_EMPLOYEE' });
    state = [
      { type: 'details', details: { extra: 'lea@boutique.fr' } },
      { type: 'next' },
    ].reduce((s, a) => classifyReducer(s, a as ClassifyAction), state);
    expect(state.step).toBe('preview');
    state = classifyReducer(state, { type: 'back' });
    expect(state).toMatchObject({ step: 'details', details: { extra: 'lea@boutique.fr' } });
    state = classifyReducer(state, { type: 'back' });
    expect(state).toEqual({ step: 'statuses', category: 'E', status: null, details: {} });
    expect(classifyReducer(state, { type: 'back' })).toEqual(INITIAL_CLASSIFY);
  });

  it('going back from a preview without details returns to the statuses and forgets the status', () => {
    const state = run({ type: 'category', letter: 'B' }, { type: 'status', code: 'B_QUOTE_REQUESTED' }, { type: 'back' });
    expect(state).toEqual({ step: 'statuses', category: 'B', status: null, details: {} });
  });
});
