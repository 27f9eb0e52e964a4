import { describe, expect, it } from 'vitest';
import { SIRET_KEY_MESSAGE, SIRET_LENGTH_MESSAGE, isValidSiret, siretInput, siretProblem } from './siret';
import { isIdentityValid, normalizeIdentity, parseIdentity, prefillIdentity } from './identity';

describe('SIRET', () => {
  it.each([
    { typed: '', problem: null, valid: false },
    { typed: '73282932000074', problem: null, valid: true },
    { typed: '732 829 320 00074', problem: null, valid: true },
    { typed: ' 7328 2932\t0000 74 ', problem: null, valid: true },
    { typed: '7328293200007', problem: SIRET_LENGTH_MESSAGE, valid: false },
    { typed: '732829320000745', problem: SIRET_LENGTH_MESSAGE, valid: false },
    { typed: '7328293200007A', problem: SIRET_LENGTH_MESSAGE, valid: false },
    // One digit off: the Luhn key no longer matches.
    { typed: '73282932000075', problem: SIRET_KEY_MESSAGE, valid: false },
    { typed: '12345678901234', problem: SIRET_KEY_MESSAGE, valid: false },
    { typed: '12345678901237', problem: null, valid: true },
    // La Poste: digits summing to a multiple of 5, whatever Luhn says.
    { typed: '35600000052135', problem: null, valid: true },
    { typed: '35600000052136', problem: SIRET_KEY_MESSAGE, valid: false },
  ])('"$typed" → $problem', ({ typed, problem, valid }) => {
    expect(siretProblem(typed)).toBe(problem);
    expect(isValidSiret(typed)).toBe(valid);
  });

  it.each([
    ['732 829-320.00074', '732 82932000074'],
    ['12345678901234567890', '12345678901234567'],
    ['abc', ''],
  ])('the field keeps digits and spaces of "%s"', (typed, kept) => {
    expect(siretInput(typed)).toBe(kept);
  });
});

describe('establishment identity', () => {
  const filled = {
    legalName: '  SAS Le Comptoir ',
    siret: '732 829 320 00074',
    representativeName: ' Claire Martin',
    address: '12 rue de la Paix, 75002 Paris ',
    sonorizedZones: 'Salle + terrasse',
  };

  it('is sent trimmed, the SIRET without spaces', () => {
    expect(normalizeIdentity(filled)).toEqual({
      legalName: 'SAS Le Comptoir',
      siret: '73282932000074',
      representativeName: 'Claire Martin',
      address: '12 rue de la Paix, 75002 Paris',
      sonorizedZones: 'Salle + terrasse',
    });
  });

  it.each([
    { name: 'complete', patch: {}, valid: true },
    { name: 'a blank field', patch: { sonorizedZones: '   ' }, valid: false },
    { name: 'thirteen digits', patch: { siret: '7328293200007' }, valid: false },
    { name: 'a wrong key', patch: { siret: '73282932000075' }, valid: false },
  ])('$name → valid $valid', ({ patch, valid }) => {
    expect(isIdentityValid({ ...filled, ...patch })).toBe(valid);
  });

  it.each([
    { profile: { legalName: 'SAS A', businessName: 'B' }, local: 'C', legalName: 'SAS A' },
    { profile: { legalName: null, businessName: 'B' }, local: 'C', legalName: 'B' },
    { profile: {}, local: 'C', legalName: 'C' },
    { profile: null, local: null, legalName: '' },
  ])('raison sociale pre-filled with "$legalName"', ({ profile, local, legalName }) => {
    expect(prefillIdentity(profile, local).legalName).toBe(legalName);
  });

  it('takes the manager from gerantName when representativeName is empty; zones always start empty', () => {
    const identity = prefillIdentity({ gerantName: 'Paul', establishmentAddress: '1 rue X', siret: '73282932000074' }, null);
    expect(identity).toEqual({ legalName: '', siret: '73282932000074', representativeName: 'Paul', address: '1 rue X', sonorizedZones: '' });
  });

  it.each([
    [null, undefined],
    ['text', undefined],
    [{ legalName: 'A', siret: '1' }, undefined],
    [{ ...filled }, normalizeIdentity(filled)],
  ])('reads back a stored identity %#', (raw, expected) => {
    expect(parseIdentity(raw)).toEqual(expected);
  });
});
