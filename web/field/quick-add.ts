// Creating a prospect on the spot: the creation, the visit that records it and
// the reminder. A creation that went through is never repeated: a retry after
// a failed visit only logs the visit for the id it already has.
import { getConfig } from '@/shared/config';
import type { NearbyBusiness } from './company-search';

export type Disposition = 'ENGAGED' | 'LEAD' | 'NURTURE';

export const DISPOSITIONS: readonly { value: Disposition; label: string; colour: string }[] = [
  { value: 'ENGAGED', label: 'Chaud', colour: '#16a34a' },
  { value: 'LEAD', label: 'Tiède', colour: '#f59e0b' },
  { value: 'NURTURE', label: 'Pas intéressé', colour: '#6b7280' },
];

export interface QuickAddForm {
  name: string;
  phone: string;
  disposition: Disposition;
  email: string;
  note: string;
  /** Local date and time (`YYYY-MM-DDTHH:mm`), or empty. */
  nextContact: string;
  siret: string;
}

export const EMPTY_FORM: QuickAddForm = { name: '', phone: '', disposition: 'LEAD', email: '', note: '', nextContact: '', siret: '' };

export function formFromBusiness(business: NearbyBusiness): QuickAddForm {
  return { ...EMPTY_FORM, name: business.name, siret: business.siret };
}

const filled = (v: string): string | undefined => (v.trim() === '' ? undefined : v.trim());

/** The placeholder address of a prospect created without an e-mail. */
export function placeholderEmail(now: number = Date.now(), domain: string = getConfig().vendorMailDomain): string {
  return `prospect+${now}@${domain}`;
}

export function createInput(form: QuickAddForm, now: number = Date.now()) {
  return {
    legalName: form.name.trim(),
    siret: filled(form.siret),
    contactPhone: filled(form.phone),
    contactEmail: filled(form.email) ?? placeholderEmail(now),
    source: 'd2d' as const,
    notes: filled(form.note),
    lifecycleStage: form.disposition,
  };
}

export interface QuickAddSteps {
  create(input: ReturnType<typeof createInput>): Promise<{ id: string }>;
  logVisit(input: { salonId: string; subject: string; body: string | undefined }): Promise<unknown>;
  remind(request: { prospectId: string; name: string; nextContact: Date }): Promise<unknown>;
}

export type QuickAddResult =
  | { ok: true; prospectId: string }
  | { ok: false; failed: 'create'; message: string }
  | { ok: false; failed: 'visit'; prospectId: string; message: string };

/**
 * Runs the creation from where it stopped: with `createdId` (a creation that
 * succeeded earlier) only the visit and the reminder are left.
 */
export async function submitQuickAdd(form: QuickAddForm, steps: QuickAddSteps, createdId?: string): Promise<QuickAddResult> {
  let prospectId = createdId;
  if (!prospectId) {
    try {
      prospectId = (await steps.create(createInput(form))).id;
    } catch (error) {
      return { ok: false, failed: 'create', message: error instanceof Error ? error.message : String(error) };
    }
  }
  try {
    await steps.logVisit({ salonId: prospectId, subject: 'Création terrain D2D', body: filled(form.note) });
  } catch (error) {
    return { ok: false, failed: 'visit', prospectId, message: error instanceof Error ? error.message : String(error) };
  }
  if (form.nextContact) {
    const at = new Date(form.nextContact);
    if (!Number.isNaN(at.getTime())) await steps.remind({ prospectId, name: form.name.trim(), nextContact: at }).catch(() => undefined);
  }
  return { ok: true, prospectId };
}

