import { gradientForName, nameHash } from './gradient';

describe('gradientForName', () => {
  it.each([
    ['default', undefined, 'linear-gradient(135deg, #9B59B6 0%, #6C3483 100%)'],
    ['abc', 90, 'linear-gradient(90deg, #FF4500 0%, #CC2200 100%)'],
    ['abc', undefined, 'linear-gradient(135deg, #FF4500 0%, #CC2200 100%)'],
    // outside the Basic Multilingual Plane: hashed over its two surrogate units
    ['🎵', undefined, 'linear-gradient(135deg, #F39C12 0%, #C0770A 100%)'],
    ['☕', 45, 'linear-gradient(45deg, #FF7F50 0%, #CC5522 100%)'],
    ['Café du Matin', 0, 'linear-gradient(0deg, #3A7BD5 0%, #1A4A9C 100%)'],
    // long enough to wrap the 32-bit multiply many times
    ['a'.repeat(40), 180, 'linear-gradient(180deg, #2ECC71 0%, #1A7A44 100%)'],
  ])('%j at %s degrees', (name, angle, expected) => {
    expect(gradientForName(name, angle)).toBe(expected);
  });

  it('treats an empty or absent name as "default"', () => {
    const byDefault = gradientForName('default');
    expect(gradientForName('')).toBe(byDefault);
    expect(gradientForName(undefined)).toBe(byDefault);
    expect(gradientForName(null)).toBe(byDefault);
    expect(gradientForName('', 90)).toBe(gradientForName('default', 90));
  });

  it('hashes UTF-16 code units with 32-bit wrap-around', () => {
    expect(nameHash('default')).toBe(1662616114);
    expect(nameHash('abc')).toBe(193409669);
    expect(nameHash('🎵')).toBe(5308172);
    expect(nameHash('\uD83C\uDFB5')).toBe(5308172);
    expect(nameHash('a'.repeat(40))).toBe(847565947);
    expect(nameHash('')).toBe(5381);
  });
});
