// An offline index of invented businesses around a few French towns, answered
// in the shape of the public company-search service (its `/search` path), so
// field mode's quick add works without the internet and in tests.

export interface CompanyRecord {
  siren: string;
  nom_complet: string;
  nom_raison_sociale: string | null;
  siege: {
    siret: string;
    numero_voie: string | null;
    type_voie: string | null;
    libelle_voie: string;
    code_postal: string;
    libelle_commune: string;
    activite_principale: string;
    latitude: string;
    longitude: string;
    etat_administratif: 'A' | 'F';
  };
}

type Row = [siren: string, name: string, legal: string | null, num: string | null, type: string | null, street: string, cp: string, town: string, naf: string, lat: number, lon: number, state?: 'F'];

// Paris (around rue Montorgueil and the Marais), Lyon (Presqu'île), Bordeaux (Saint-Pierre), Lille (Vieux-Lille).
const ROWS: Row[] = [
  ['912345671', 'CAFE DES PETITS CARREAUX', 'SARL LES PETITS CARREAUX', '14', 'RUE', 'MONTORGUEIL', '75002', 'PARIS', '56.30Z', 48.86475, 2.34695],
  ['912345672', 'BOULANGERIE DU NIL', 'SAS FOURNIL DU NIL', '2', 'RUE', 'DU NIL', '75002', 'PARIS', '10.71C', 48.86742, 2.34752],
  ['912345673', 'COIFFURE MONTORGUEIL', null, '20', 'RUE', 'MONTORGUEIL', '75002', 'PARIS', '96.02A', 48.86512, 2.34701],
  ['912345674', 'LA FROMAGERIE DU MARCHE', 'SAS LAITIERS REUNIS', '10', 'RUE', 'MONTORGUEIL', '75002', 'PARIS', '47.29Z', 48.86452, 2.34688],
  ['912345675', 'INSTITUT BEAUTE SAINT-SAUVEUR', null, '5', 'RUE', 'SAINT-SAUVEUR', '75002', 'PARIS', '96.02B', 48.86561, 2.34812],
  ['912345676', 'LE BAR DU SENTIER', 'SARL SENTIER BOISSONS', '33', 'RUE', 'DU SENTIER', '75002', 'PARIS', '56.30Z', 48.86801, 2.34601],
  ['912345677', 'ANCIENNE EPICERIE MANDAR', null, '3', 'RUE', 'MANDAR', '75002', 'PARIS', '47.11B', 48.86602, 2.34655, 'F'],
  ['912345678', 'SALLE DE SPORT TURENNE', 'SAS TURENNE FORME', '11', 'RUE', 'DE TURENNE', '75004', 'PARIS', '93.13Z', 48.85559, 2.36348],
  ['912345679', 'BOUTIQUE CHARLOT', null, '29', 'RUE', 'CHARLOT', '75003', 'PARIS', '47.71Z', 48.86311, 2.36322],
  ['923456781', 'BOUCHON DES TERREAUX', 'SARL LES TERREAUX', '4', 'PLACE', 'DES TERREAUX', '69001', 'LYON', '56.10A', 45.76741, 4.83401],
  ['923456782', 'SALON DE THE DE LA REPUBLIQUE', null, '21', 'RUE', 'DE LA REPUBLIQUE', '69002', 'LYON', '56.10C', 45.76402, 4.83598],
  ['923456783', 'COIFFURE BELLECOUR', 'SAS BELLECOUR BEAUTE', '8', 'PLACE', 'BELLECOUR', '69002', 'LYON', '96.02A', 45.75781, 4.83202],
  ['923456784', 'HOTEL DES CORDELIERS', null, '1', 'RUE', 'CLAUDIA', '69002', 'LYON', '55.10Z', 45.76312, 4.83611],
  ['934567891', 'BAR A VIN SAINT-PIERRE', 'SARL SAINT-PIERRE VINS', '6', 'PLACE', 'SAINT-PIERRE', '33000', 'BORDEAUX', '56.30Z', 44.84001, -0.57212],
  ['934567892', 'BOUTIQUE SAINTE-CATHERINE', null, '45', 'RUE', 'SAINTE-CATHERINE', '33000', 'BORDEAUX', '47.71Z', 44.83901, -0.57352],
  ['934567893', 'SPA DES CHARTRONS', 'SAS CHARTRONS BIEN-ETRE', '12', 'QUAI', 'DES CHARTRONS', '33000', 'BORDEAUX', '96.04Z', 44.85301, -0.56801],
  ['945678911', 'ESTAMINET DU VIEUX-LILLE', 'SARL ESTAMINET', '3', 'RUE', 'DE LA MONNAIE', '59800', 'LILLE', '56.10A', 50.64101, 3.06401],
  ['945678912', 'BARBIER DE LA GRAND-PLACE', null, '15', 'PLACE', 'DU GENERAL DE GAULLE', '59800', 'LILLE', '96.02A', 50.63701, 3.06301],
];

export const COMPANIES: CompanyRecord[] = ROWS.map(([siren, name, legal, num, type, street, cp, town, naf, lat, lon, state]) => ({
  siren,
  nom_complet: legal ? `${name} (${legal})` : name,
  nom_raison_sociale: legal,
  siege: {
    siret: `${siren}00012`,
    numero_voie: num,
    type_voie: type,
    libelle_voie: street,
    code_postal: cp,
    libelle_commune: town,
    activite_principale: naf,
    latitude: lat.toFixed(5),
    longitude: lon.toFixed(5),
    etat_administratif: state ?? 'A',
  },
}));

function metres(lat1: number, lon1: number, lat2: number, lon2: number): number {
  const rad = Math.PI / 180;
  const dLat = (lat2 - lat1) * rad;
  const dLon = (lon2 - lon1) * rad;
  const a = Math.sin(dLat / 2) ** 2 + Math.cos(lat1 * rad) * Math.cos(lat2 * rad) * Math.sin(dLon / 2) ** 2;
  return 2 * 6_371_000 * Math.asin(Math.sqrt(a));
}

function fold(text: string): string {
  return text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
}

export class SearchError extends Error {}

/** Answers `/search` from the query parameters the public service takes. */
export function searchCompanies(params: URLSearchParams) {
  const q = params.get('q')?.trim() ?? '';
  const perPage = Math.min(25, Math.max(1, Number(params.get('per_page')) || 10));
  const state = params.get('etat_administratif');
  const hasPoint = params.has('lat') || params.has('long');
  const lat = Number(params.get('lat'));
  const lon = Number(params.get('long'));
  const radiusKm = Number(params.get('radius') ?? 5);
  if (hasPoint && (!Number.isFinite(lat) || !Number.isFinite(lon) || Math.abs(lat) > 90 || Math.abs(lon) > 180)) {
    throw new SearchError('lat et long doivent être des coordonnées valides');
  }
  if (hasPoint && !(radiusKm > 0 && radiusKm <= 50)) throw new SearchError('radius doit être compris entre 0 et 50 km');
  if (!hasPoint && q.length < 3) throw new SearchError('q doit contenir au moins 3 caractères');
  const words = fold(q).split(/\s+/).filter(Boolean);
  const found = COMPANIES.filter((c) => (state ? c.siege.etat_administratif === state : true))
    .filter((c) => {
      const text = fold(`${c.nom_complet} ${c.siege.libelle_voie} ${c.siege.libelle_commune} ${c.siege.code_postal}`);
      return words.every((w) => text.includes(w));
    })
    .map((c) => ({ c, d: hasPoint ? metres(lat, lon, Number(c.siege.latitude), Number(c.siege.longitude)) : 0 }))
    .filter(({ d }) => !hasPoint || d <= radiusKm * 1000);
  // Like the public service, the order is its own (by name here), not by distance.
  found.sort((a, b) => a.c.nom_complet.localeCompare(b.c.nom_complet));
  const results = found.slice(0, perPage).map(({ c }) => c);
  return { results, total_results: found.length, page: 1, per_page: perPage, total_pages: Math.max(1, Math.ceil(found.length / perPage)) };
}
