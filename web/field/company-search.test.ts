import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { removeDir, startService, tempDir, type RunningService } from '@devservice/test-harness';
import { companySearchUrl, mapCompany, searchCompanies } from './company-search';

describe('company search', () => {
  it.each([
    {
      name: 'a full record',
      item: {
        siren: '912345671',
        nom_complet: 'CAFE DES PETITS CARREAUX (SARL)',
        nom_raison_sociale: 'SARL',
        siege: {
          siret: '91234567100012',
          numero_voie: '14',
          type_voie: 'RUE',
          libelle_voie: 'MONTORGUEIL',
          code_postal: '75002',
          libelle_commune: 'PARIS',
          activite_principale: '56.30Z',
          latitude: '48.86475',
          longitude: '2.34695',
        },
      },
      mapped: {
        name: 'CAFE DES PETITS CARREAUX (SARL)',
        siret: '91234567100012',
        address: '14 RUE MONTORGUEIL 75002 PARIS',
        naf: '56.30Z',
        siren: '912345671',
        latitude: 48.86475,
        longitude: 2.34695,
      },
    },
    {
      name: 'no full name, a sparse address, no coordinates',
      item: { siren: '1', nom_raison_sociale: 'SAS X', siege: { siret: '10000000000001', libelle_voie: 'PLACE DU MARCHE', numero_voie: null, libelle_commune: 'LILLE' } },
      mapped: { name: 'SAS X', siret: '10000000000001', address: 'PLACE DU MARCHE LILLE', naf: '', siren: '1' },
    },
    { name: 'nothing at all', item: {}, mapped: { name: '', siret: '', address: '', naf: '', siren: '' } },
  ])('maps $name', ({ item, mapped }) => {
    expect(mapCompany(item)).toEqual(mapped);
  });

  it.each([
    { query: { position: { latitude: 48.8, longitude: 2.3 }, radiusMetres: 100 }, params: 'lat=48.8&long=2.3&radius=1&per_page=10&etat_administratif=A' },
    { query: { position: { latitude: 48.8, longitude: 2.3 }, radiusMetres: 2500 }, params: 'lat=48.8&long=2.3&radius=3&per_page=10&etat_administratif=A' },
    { query: { q: '  Bellecour ' }, params: 'q=Bellecour&per_page=10&etat_administratif=A' },
    { query: { q: '' }, params: 'per_page=10&etat_administratif=A' },
  ])('asks $params', ({ query, params }) => {
    expect(companySearchUrl('http://127.0.0.1:1/', query)).toBe(`http://127.0.0.1:1/search?${params}`);
  });

  describe('over HTTP', () => {
    let service: RunningService;
    let dir: string;
    let silent: Server;
    let silentUrl: string;
    beforeAll(async () => {
      dir = tempDir('field-search-');
      service = await startService({ port: 0, dataDir: dir, quiet: true });
      silent = createServer(() => undefined); // accepts and never answers
      await new Promise<void>((r) => silent.listen(0, '127.0.0.1', r));
      silentUrl = `http://127.0.0.1:${(silent.address() as AddressInfo).port}`;
    });
    afterAll(async () => {
      await service.close();
      silent.closeAllConnections();
      await new Promise((r) => silent.close(r));
      removeDir(dir);
    });

    it('finds the businesses around a point from the stand-in', async () => {
      const found = await searchCompanies({ position: { latitude: 48.86475, longitude: 2.34695 }, radiusMetres: 100 }, { base: service.url });
      expect(found.length).toBeGreaterThan(3);
      expect(found).toContainEqual(expect.objectContaining({ name: 'COIFFURE MONTORGUEIL', address: '20 RUE MONTORGUEIL 75002 PARIS', siret: '91234567300012' }));
      expect(found.every((b) => /PARIS$/.test(b.address))).toBe(true);
    });

    it('fails with the status of a refused request', async () => {
      await expect(searchCompanies({ q: 'a' }, { base: service.url })).rejects.toThrow('API recherche-entreprises: 400');
    });

    it('gives up on a service that does not answer', async () => {
      const started = Date.now();
      await expect(searchCompanies({ q: 'boulangerie' }, { base: silentUrl, timeoutMs: 300 })).rejects.toThrow();
      expect(Date.now() - started).toBeLessThan(5000);
    });
  });
});
