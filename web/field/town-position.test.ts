import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { removeDir, startService, tempDir, type RunningService } from '@devservice/test-harness';
import { setConfigForTests } from '@/shared/config';
import { townFromProspects, townPosition } from './town-position';

const PROSPECTS = [
  { id: '1', city: 'Paris', latitude: 48.86, longitude: 2.34 },
  { id: '2', city: 'PARIS ', latitude: 48.88, longitude: 2.36 },
  { id: '3', city: 'Paris', latitude: null, longitude: null },
  { id: '4', city: 'Saint-Étienne', latitude: 45.43, longitude: 4.39 },
];

describe('the town typed when the device gives no position', () => {
  it.each([
    ['paris', { latitude: 48.87, longitude: 2.35 }],
    ['  Saint Etienne ', { latitude: 45.43, longitude: 4.39 }],
    ['Lyon', null],
    ['', null],
  ])('%s → %o', (town, expected) => {
    const found = townFromProspects(town, PROSPECTS);
    if (expected === null) expect(found).toBeNull();
    else {
      expect(found!.latitude).toBeCloseTo(expected.latitude, 6);
      expect(found!.longitude).toBeCloseTo(expected.longitude, 6);
    }
  });

  describe('a town without prospects, from the company search', () => {
    let service: RunningService;
    let dir: string;
    beforeAll(async () => {
      dir = tempDir('field-town-');
      service = await startService({ port: 0, dataDir: dir, quiet: true });
      setConfigForTests({ companySearchUrl: service.url });
    });
    afterAll(async () => {
      setConfigForTests(null);
      await service.close();
      removeDir(dir);
    });

    it('is the middle of the businesses registered there', async () => {
      const lyon = await townPosition('Lyon', PROSPECTS);
      expect(lyon!.latitude).toBeCloseTo(45.763, 2);
      expect(lyon!.longitude).toBeCloseTo(4.835, 2);
      expect(await townPosition('Atlantide', PROSPECTS)).toBeNull();
    });
  });
});
