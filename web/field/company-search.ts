// Businesses registered near the salesperson, from the public company-search
// service (API Recherche d'entreprises) or the local stand-in at the same path.
import { getConfig } from '@/shared/config';
import type { Position } from './distance';

export interface NearbyBusiness {
  name: string;
  siret: string;
  address: string;
  naf: string;
  siren: string;
  latitude?: number;
  longitude?: number;
}

export const COMPANY_SEARCH_TIMEOUT_MS = 6000;

export interface CompanySearchQuery {
  q?: string;
  position?: Position | null;
  radiusMetres?: number;
}

/** The request's address: `q` only with a text, the point and a whole-kilometre radius only with a position. */
export function companySearchUrl(base: string, query: CompanySearchQuery): string {
  const params = new URLSearchParams();
  const q = query.q?.trim();
  if (q) params.set('q', q);
  if (query.position) {
    params.set('lat', String(query.position.latitude));
    params.set('long', String(query.position.longitude));
    params.set('radius', String(Math.ceil((query.radiusMetres ?? 100) / 1000)));
  }
  params.set('per_page', '10');
  params.set('etat_administratif', 'A');
  return `${base.replace(/\/+$/, '')}/search?${params.toString()}`;
}

type Raw = Record<string, unknown>;
const text = (v: unknown): string => (typeof v === 'string' ? v.trim() : typeof v === 'number' ? String(v) : '');
const coordinate = (v: unknown): number | undefined => {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
  return Number.isFinite(n) ? n : undefined;
};

/** One result of the service as field mode reads it. */
export function mapCompany(item: Raw): NearbyBusiness {
  const siege = (item.siege && typeof item.siege === 'object' ? item.siege : {}) as Raw;
  const address = ['numero_voie', 'type_voie', 'libelle_voie', 'code_postal', 'libelle_commune']
    .map((k) => text(siege[k]))
    .filter(Boolean)
    .join(' ');
  const business: NearbyBusiness = {
    name: text(item.nom_complet) || text(item.nom_raison_sociale),
    siret: text(siege.siret),
    address,
    naf: text(siege.activite_principale),
    siren: text(item.siren),
  };
  const latitude = coordinate(siege.latitude);
  const longitude = coordinate(siege.longitude);
  if (latitude !== undefined && longitude !== undefined) Object.assign(business, { latitude, longitude });
  return business;
}

/**
 * Searches the service; gives up after 6 s. A non-2xx answer fails with
 * "API recherche-entreprises: " and its status.
 */
export async function searchCompanies(
  query: CompanySearchQuery,
  options: { base?: string; fetchImpl?: typeof fetch; timeoutMs?: number; signal?: AbortSignal } = {},
): Promise<NearbyBusiness[]> {
  const base = options.base ?? getConfig().companySearchUrl;
  const timeout = AbortSignal.timeout(options.timeoutMs ?? COMPANY_SEARCH_TIMEOUT_MS);
  const signal = options.signal ? AbortSignal.any([options.signal, timeout]) : timeout;
  const response = await (options.fetchImpl ?? fetch)(companySearchUrl(base, query), {
    headers: { Accept: 'application/json' },
    signal,
    credentials: 'omit',
  });
  if (!response.ok) throw new Error(`API recherche-entreprises: ${response.status}`);
  const body = (await response.json()) as { results?: unknown };
  const results = Array.isArray(body.results) ? (body.results as Raw[]) : [];
  return results.filter((r) => r && typeof r === 'object').map(mapCompany);
}
