import { describe, expect, it, vi } from 'vitest';
import { EMPTY_FORM, createInput, submitQuickAdd, type QuickAddSteps } from './quick-add';

function steps(overrides: Partial<QuickAddSteps> = {}) {
  const s = {
    create: vi.fn(async () => ({ id: 'p-1' })),
    logVisit: vi.fn(async () => ({})),
    remind: vi.fn(async () => true),
    ...overrides,
  };
  return s;
}

describe('quick add', () => {
  it('creates with the trimmed name, the disposition and a placeholder address when none is typed', () => {
    const input = createInput({ ...EMPTY_FORM, name: '  Chez Léa ', disposition: 'ENGAGED' }, 1_900_000_000_000);
    expect(input).toEqual({
      legalName: 'Chez Léa',
      siret: undefined,
      contactPhone: undefined,
      contactEmail: 'prospect+1900000000000@tunevara.fr',
      source: 'd2d',
      notes: undefined,
      lifecycleStage: 'ENGAGED',
    });
    expect(createInput({ ...EMPTY_FORM, name: 'X', email: ' lea@x.fr ', phone: '06 1', siret: '912', note: 'n' })).toMatchObject({
      contactEmail: 'lea@x.fr',
      contactPhone: '06 1',
      siret: '912',
      notes: 'n',
      lifecycleStage: 'LEAD',
    });
  });

  it('keeps the new id when the visit fails, and a retry logs the visit without creating again', async () => {
    const form = { ...EMPTY_FORM, name: 'Chez Léa', note: 'Rappeler le matin' };
    const failing = steps({ logVisit: vi.fn(async () => Promise.reject(new Error('Erreur réseau'))) });
    const first = await submitQuickAdd(form, failing);
    expect(first).toEqual({ ok: false, failed: 'visit', prospectId: 'p-1', message: 'Erreur réseau' });

    const retry = steps();
    const second = await submitQuickAdd(form, retry, first.ok === false && first.failed === 'visit' ? first.prospectId : undefined);
    expect(second).toEqual({ ok: true, prospectId: 'p-1' });
    expect(retry.create).not.toHaveBeenCalled();
    expect(retry.logVisit).toHaveBeenCalledWith({ salonId: 'p-1', subject: 'Création terrain D2D', body: 'Rappeler le matin' });
  });

  it('reports a failed creation as such and logs nothing', async () => {
    const s = steps({ create: vi.fn(async () => Promise.reject(new Error('Données invalides'))) });
    expect(await submitQuickAdd({ ...EMPTY_FORM, name: 'X' }, s)).toEqual({ ok: false, failed: 'create', message: 'Données invalides' });
    expect(s.logVisit).not.toHaveBeenCalled();
  });

  it('asks for the reminder only with a next contact, and a failed reminder does not fail the creation', async () => {
    const s = steps({ remind: vi.fn(async () => Promise.reject(new Error('no'))) });
    expect(await submitQuickAdd({ ...EMPTY_FORM, name: 'X' }, s)).toMatchObject({ ok: true });
    expect(s.remind).not.toHaveBeenCalled();
    expect(await submitQuickAdd({ ...EMPTY_FORM, name: 'X', nextContact: '2031-03-04T10:30' }, s)).toMatchObject({ ok: true });
    expect(s.remind).toHaveBeenCalledWith({ prospectId: 'p-1', name: 'X', nextContact: new Date(2031, 2, 4, 10, 30) });
  });
});
