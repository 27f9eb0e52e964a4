// "Appeler" and "Itinéraire" on a phone and on the desktop (which refuses tel:
// and geo: links): the desktop shows and copies the number and opens a web map.
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { Toaster } from 'sonner';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '@/desktop/fake-host';
import { ServiceProvider, createQueryClient, procedureKey, type Prospect } from '@/service';
import { DetailSheet } from './DetailSheet';

beforeAll(() => {
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
  window.matchMedia ??= ((query: string) => ({
    matches: false,
    media: query,
    addEventListener() {},
    removeEventListener() {},
    addListener() {},
    removeListener() {},
    onchange: null,
    dispatchEvent: () => false,
  })) as unknown as typeof window.matchMedia;
});

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

const PROSPECT: Prospect = {
  id: 'p-1',
  name: 'Le Comptoir du Marché',
  address: '12 rue Montorgueil',
  city: 'Paris',
  postalCode: '75002',
  latitude: 48.8647,
  longitude: 2.3469,
  phone: '01 42 36 00 01',
  lifecycleStage: 'LEAD',
};

function show(prospect: Prospect = PROSPECT) {
  const client = createQueryClient();
  client.setQueryData(procedureKey('salons.byId', { id: prospect.id }), { salon: prospect });
  client.setQueryData(procedureKey('crmActivities.list', { salonId: prospect.id, limit: 20 }), { activities: [] });
  render(
    <ServiceProvider client={client}>
      <Toaster />
      <DetailSheet prospectId={prospect.id} open onClose={() => undefined} onClassify={() => undefined} />
    </ServiceProvider>,
  );
}

describe('contact actions', () => {
  it('on a phone: a telephone link without spaces and a geo URI with the name', async () => {
    show();
    expect(await screen.findByRole('link', { name: 'Appeler' })).toHaveAttribute('href', 'tel:0142360001');
    expect(screen.getByRole('link', { name: 'Itinéraire' })).toHaveAttribute('href', 'geo:48.8647,2.3469?q=Le%20Comptoir%20du%20March%C3%A9');
  });

  it('on the desktop: the number is shown and copied, the route opens as a web map search in the browser', async () => {
    const host = new FakeHost({ 'plugin:opener|open_url': () => null });
    host.install();
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    show();

    fireEvent.click(await screen.findByRole('button', { name: 'Appeler' }));
    expect(writeText).toHaveBeenCalledWith('01 42 36 00 01');
    expect(await screen.findByText('Numéro : 01 42 36 00 01')).toBeInTheDocument();
    expect(screen.queryByRole('link', { name: 'Appeler' })).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Itinéraire' }));
    await waitFor(() =>
      expect(host.callsOf('plugin:opener|open_url')).toEqual([
        { cmd: 'plugin:opener|open_url', args: { url: 'https://www.openstreetmap.org/search?query=12%20rue%20Montorgueil%2C%20Paris%2C%2075002' } },
      ]),
    );
    // Nothing the host would refuse (and log) is ever handed to it.
    expect(document.querySelector('a[href^="tel:"], a[href^="geo:"]')).toBeNull();
  });

  it('without a number or a place, neither action shows', async () => {
    show({ id: 'p-2', name: 'Sans contact' });
    expect(await screen.findByText('Sans contact')).toBeInTheDocument();
    expect(screen.queryByText('Appeler')).toBeNull();
    expect(screen.queryByText('Itinéraire')).toBeNull();
  });
});
