// The establishment identity from which the service issues the broadcasting
// certificate: the form's fields, their checks and their pre-filling.
import type { BusinessProfile, EstablishmentIdentity } from '@/service/procedures';
import { compactSiret, isValidSiret } from './siret';

export type IdentityField = keyof EstablishmentIdentity;

export const IDENTITY_FIELDS: readonly IdentityField[] = [
  'legalName',
  'siret',
  'representativeName',
  'address',
  'sonorizedZones',
];

export function emptyIdentity(): EstablishmentIdentity {
  return { legalName: '', siret: '', representativeName: '', address: '', sonorizedZones: '' };
}

/** The identity as it is sent: fields trimmed, SIRET without whitespace. */
export function normalizeIdentity(identity: EstablishmentIdentity): EstablishmentIdentity {
  return {
    legalName: identity.legalName.trim(),
    siret: compactSiret(identity.siret),
    representativeName: identity.representativeName.trim(),
    address: identity.address.trim(),
    sonorizedZones: identity.sonorizedZones.trim(),
  };
}

/** Every field filled in (after trimming) and a valid SIRET. */
export function isIdentityValid(identity: EstablishmentIdentity): boolean {
  const n = normalizeIdentity(identity);
  return IDENTITY_FIELDS.every((f) => n[f] !== '') && isValidSiret(n.siret);
}

const text = (v: unknown): string => (typeof v === 'string' ? v : '');

/** The form's first values from the service's profile and the locally known name. */
export function prefillIdentity(
  profile: BusinessProfile | null | undefined,
  localBusinessName: string | null | undefined,
): EstablishmentIdentity {
  const p = profile ?? {};
  return {
    legalName: text(p.legalName) || text(p.businessName) || text(localBusinessName),
    siret: text(p.siret),
    representativeName: text(p.representativeName) || text(p.gerantName),
    address: text(p.establishmentAddress),
    sonorizedZones: '',
  };
}

/** A stored identity read back (pending key): all five fields as text, else undefined. */
export function parseIdentity(raw: unknown): EstablishmentIdentity | undefined {
  if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) return undefined;
  const r = raw as Record<string, unknown>;
  if (!IDENTITY_FIELDS.every((f) => typeof r[f] === 'string')) return undefined;
  return normalizeIdentity(r as unknown as EstablishmentIdentity);
}
