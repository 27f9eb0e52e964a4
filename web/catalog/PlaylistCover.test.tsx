import { fireEvent, render } from '@testing-library/react';
import { PlaylistCover } from './PlaylistCover';
import { gradientForName } from './gradient';

describe('PlaylistCover', () => {
  it.each([
    'https://images.example.com/p.jpg?w=400&h=400&fit=crop',
    'http://127.0.0.1:8787/cover.png',
    '/covers/playlists/cafe-matin.jpg',
    'data:image/png;base64,iVBORw0KGgo=',
    'blob:tunevara://localhost/1b2c',
  ])('shows an address as one lazy image: %s', (cover) => {
    const onClick = vi.fn();
    const { container } = render(
      <PlaylistCover cover={cover} name="Café du Matin" size={64} className="row-cover" onClick={onClick} />,
    );
    const img = container.firstElementChild as HTMLImageElement;
    expect(img.tagName).toBe('IMG');
    expect(img.getAttribute('src')).toBe(cover);
    expect(img).toHaveAttribute('alt', 'Café du Matin');
    expect(img).toHaveAttribute('loading', 'lazy');
    expect(img).toHaveAttribute('decoding', 'async');
    expect(img).toHaveAttribute('width', '64');
    expect(img).toHaveAttribute('height', '64');
    expect(img.className).toBe('playlist-cover playlist-cover--image row-cover');
    expect(img.style.width).toBe('64px');
    expect(img.style.height).toBe('64px');
    fireEvent.click(img);
    expect(onClick).toHaveBeenCalledTimes(1);
  });

  it('shows a bare name as a picture with avif, webp and jpg under /covers/', () => {
    const onClick = vi.fn();
    const { container } = render(<PlaylistCover cover="morning" name="Morning Coffee" size={80} onClick={onClick} />);
    const picture = container.firstElementChild as HTMLElement;
    expect(picture.tagName).toBe('PICTURE');
    expect(picture.className).toBe('playlist-cover playlist-cover--image');
    expect(picture.style.width).toBe('80px');
    const sources = [...picture.querySelectorAll('source')].map((s) => [s.getAttribute('srcset'), s.getAttribute('type')]);
    expect(sources).toEqual([
      ['/covers/morning.avif', 'image/avif'],
      ['/covers/morning.webp', 'image/webp'],
    ]);
    const img = picture.querySelector('img')!;
    expect(img.getAttribute('src')).toBe('/covers/morning.jpg');
    expect(img.className).toBe('playlist-cover__img');
    expect(img).toHaveAttribute('alt', 'Morning Coffee');
    expect(img).toHaveAttribute('width', '80');
    expect(img).toHaveAttribute('loading', 'lazy');
    expect(img).toHaveAttribute('decoding', 'async');
    fireEvent.click(picture);
    expect(onClick).toHaveBeenCalledTimes(1);
  });

  it('keeps a bare name inside /covers/', () => {
    const { container } = render(<PlaylistCover cover="../../audio/x" name="x" />);
    expect(container.querySelector('img')!.getAttribute('src')).toBe('/covers/..%2F..%2Faudio%2Fx.jpg');
  });

  it.each([undefined, null, ''])('draws a gradient tile when the cover is %j', (cover) => {
    const { container } = render(<PlaylistCover cover={cover} name="Zen Wellness" icon="🧘" size={48} />);
    const tile = container.firstElementChild as HTMLElement;
    expect(tile.tagName).toBe('DIV');
    expect(tile.className).toBe('playlist-cover playlist-cover--gradient');
    expect(tile).toHaveAttribute('aria-hidden', 'true');
    expect(tile.style.width).toBe('48px');
    expect(tile.style.background).toContain('linear-gradient');
    expect(tile.querySelector('.playlist-cover__icon')!.textContent).toBe('🧘');
    expect(container.querySelector('img')).toBeNull();
  });

  it('colours the tile from the name, and omits the icon element without an icon', () => {
    const a = render(<PlaylistCover name="abc" />).container.firstElementChild as HTMLElement;
    const b = render(<PlaylistCover name="default" />).container.firstElementChild as HTMLElement;
    // jsdom normalises colours, so compare against the same normalisation
    const probe = document.createElement('div');
    probe.style.background = gradientForName('abc');
    expect(a.style.background).toBe(probe.style.background);
    expect(a.style.background).not.toBe(b.style.background);
    expect(a.querySelector('.playlist-cover__icon')).toBeNull();
    expect(a.style.width).toBe('40px');
  });

  it.each([
    ['pexels', 'Photo : Jane Doe', true],
    ['pexels', '', false],
    ['unsplash', 'Photo : Jane Doe', false],
    [undefined, 'Photo : Jane Doe', false],
  ])('shows the attribution only for the pexels strategy (%s, %j)', (strategy, attribution, shown) => {
    const { container } = render(
      <PlaylistCover name="Yoga Flow" icon="🌊" coverStrategy={strategy} attribution={attribution} />,
    );
    const el = container.querySelector('.cover-attribution');
    expect(el?.textContent ?? null).toBe(shown ? attribution : null);
  });

  it('merges the caller style over the size', () => {
    const { container } = render(
      <PlaylistCover cover="/covers/tracks/1.jpg" name="t" size={180} style={{ width: '100%', borderRadius: 4 }} />,
    );
    const img = container.firstElementChild as HTMLElement;
    expect(img.style.width).toBe('100%');
    expect(img.style.height).toBe('180px');
    expect(img.style.borderRadius).toBe('4px');
  });
});
