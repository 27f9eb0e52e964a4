// The names a prospect goes by on each screen.
import type { Prospect } from '@/service';

const present = (v: string | null | undefined): v is string => typeof v === 'string' && v.trim() !== '';

/** In the list: name, else commercial name, else "Prospect sans nom". */
export function listName(p: Prospect): string {
  return [p.name, p.commercialName].find(present) ?? 'Prospect sans nom';
}

/** The detail sheet's title: name, else "Prospect". */
export function detailTitle(p: Prospect | null | undefined): string {
  return (p && [p.name].find(present)) ?? 'Prospect';
}

/** The name handed to the classification sheet: name, else legal name, else trade name. */
export function classifyName(p: Prospect): string | undefined {
  return [p.name, p.legalName, p.tradeName].find(present);
}

/** First 9 digits of a SIRET: the company number. */
export function sirenOf(siret: string | null | undefined): string | undefined {
  const digits = (siret ?? '').replace(/\s+/g, '');
  return digits.length >= 9 ? digits.slice(0, 9) : undefined;
}
