import { describe, expect, it } from 'vitest';
import { businessLabel, choose, completeWithDefaults, energyPosition, finalAnswers, initialAnswers, preferencesInput, toggleMood } from './answers';
import { fallbackPlaylists, generatedBadge, generatedCover, generatedTracks, signaturePlaylist, trackCountLabel } from './generated';

describe('onboarding answers', () => {
  it('"Passer" with nothing chosen gives the defaults, marked as such', () => {
    const skipped = completeWithDefaults(initialAnswers());
    expect(finalAnswers(skipped)).toEqual({
      businessType: 'restaurant',
      moods: [],
      ambiance: null,
      energyLevel: 'equilibre',
      lyricsPreference: 'both',
      daypartMode: 'evolutive',
      negativeFilters: [],
    });
    expect(preferencesInput(skipped).sourceMetadata).toEqual({
      businessType: 'recommended_default',
      lyricsPreference: 'recommended_default',
      energyLevel: 'recommended_default',
      daypartMode: 'recommended_default',
    });
  });

  it('keeps what the user chose and marks it explicit', () => {
    let a = choose(initialAnswers(), 'businessType', 'spa');
    a = choose(a, 'energyLevel', 'dynamique');
    const done = completeWithDefaults(a);
    expect(done.businessType).toBe('spa');
    expect(done.sourceMetadata).toMatchObject({ businessType: 'user_explicit', energyLevel: 'user_explicit', lyricsPreference: 'recommended_default' });
  });

  it.each([
    { moods: [], pick: 'chill', expected: ['chill'] },
    { moods: ['chill', 'cosy', 'festif'], pick: 'trendy', expected: ['chill', 'cosy', 'festif'] },
    { moods: ['chill', 'cosy', 'festif'], pick: 'cosy', expected: ['chill', 'festif'] },
  ])('moods $moods + $pick → $expected', ({ moods, pick, expected }) => {
    expect(toggleMood(moods, pick)).toEqual(expected);
  });

  it.each([
    ['detente', 0],
    ['dynamique', 2],
    ['turbo', 1],
  ])('energy %s sits at position %d', (level, position) => {
    expect(energyPosition(level)).toBe(position);
  });

  it.each([
    ['salon', 'Coiffeur'],
    ['garage', 'garage'],
    [null, 'votre établissement'],
  ])('business %s reads "%s"', (type, label) => {
    expect(businessLabel(type)).toBe(label);
  });
});

describe('generated playlists', () => {
  it.each([
    [null, 'linear-gradient(135deg, hsl(220, 55%, 45%), hsl(280, 65%, 35%))'],
    // "a" = 97: hue 97, second 157.
    ['a', 'linear-gradient(135deg, hsl(97, 55%, 45%), hsl(157, 65%, 35%))'],
    // "ab" = 97×31 + 98 = 3105 → 225, second 285.
    ['ab', 'linear-gradient(135deg, hsl(225, 55%, 45%), hsl(285, 65%, 35%))'],
  ])('cover of %s', (id, cover) => {
    expect(generatedCover(id)).toBe(cover);
  });

  it('keeps the hue within 0–359 for long ids (32-bit overflow)', () => {
    const hue = Number(/hsl\((\d+),/.exec(generatedCover('x'.repeat(50) + '-0f3a'))![1]);
    expect(hue).toBeGreaterThanOrEqual(0);
    expect(hue).toBeLessThan(360);
  });

  it.each([
    [{ kind: 'signature', daypart: 'evening' }, 'Soir'],
    [{ kind: 'signature', daypart: null }, 'Signature'],
    [{ kind: 'heures_creuses' }, 'Heures Creuses'],
    [{ kind: 'mystery' }, 'mystery'],
  ])('badge of %o', (axes, badge) => {
    expect(generatedBadge(axes)).toBe(badge);
  });

  it.each([
    [1, '1 titre'],
    [0, '0 titres'],
    [8, '8 titres'],
  ])('%d → "%s"', (count, text) => {
    expect(trackCountLabel(count)).toBe(text);
  });

  const p = (id: string, kind: string, daypart: string | null = null) => ({ id, name: id, trackCount: 2, trackIds: [1, 99, 2], axes: { kind, daypart } });

  it.each([
    { name: 'a signature without daypart', list: [p('a', 'signature', 'morning'), p('b', 'signature'), p('c', 'wildcard')], id: 'b' },
    { name: 'no signature: the first', list: [p('a', 'discoveries'), p('b', 'wildcard')], id: 'a' },
    { name: 'nothing', list: [], id: undefined },
  ])('the playlist that starts by itself: $name', ({ list, id }) => {
    expect(signaturePlaylist(list)?.id).toBe(id);
  });

  it('plays only catalogue tracks, in order', () => {
    expect(generatedTracks(p('a', 'signature')).map((t) => t.id)).toEqual([1, 2]);
  });

  it.each(['bar', 'office', 'garage', null])('the catalogue selection for %s has playable tracks and a signature first', (type) => {
    const list = fallbackPlaylists(type);
    expect(list.length).toBeGreaterThanOrEqual(3);
    expect(signaturePlaylist(list)).toBe(list[0]);
    for (const entry of list) expect(generatedTracks(entry).length).toBeGreaterThan(0);
  });
});
