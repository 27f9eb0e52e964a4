import { describe, expect, it } from 'vitest';
import { mapSearchUrl, routeHref, telHref } from './contact-links';

describe('contact links', () => {
  it('dials the number without its spaces', () => {
    expect(telHref('01 42 36 00 01')).toBe('tel:0142360001');
  });

  it.each([
    [{ id: '1', latitude: 48.86, longitude: 2.34, address: '12 rue X' }, 'geo:48.86,2.34?q=Caf%C3%A9%20%26%20Co', 'https://www.openstreetmap.org/search?query=12%20rue%20X'],
    [{ id: '2', address: '4 rue du Nil', city: 'Paris', postalCode: '75002' }, 'https://www.openstreetmap.org/search?query=4%20rue%20du%20Nil%2C%20Paris%2C%2075002', 'https://www.openstreetmap.org/search?query=4%20rue%20du%20Nil%2C%20Paris%2C%2075002'],
    [{ id: '3', latitude: 48.86, longitude: 2.34 }, 'geo:48.86,2.34?q=Caf%C3%A9%20%26%20Co', 'https://www.openstreetmap.org/search?query=48.86%2C2.34'],
    [{ id: '4' }, undefined, undefined],
  ])('routes %o', (prospect, phone, desktop) => {
    expect(routeHref(prospect, 'Café & Co')).toBe(phone);
    expect(mapSearchUrl(prospect)).toBe(desktop);
  });
});
