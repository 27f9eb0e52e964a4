import { describe, expect, it } from 'vitest';
import { certificateFileName, formatIssuedAt, verificationUrl, withoutScheme } from './certificate';

describe('certificate', () => {
  it.each([
    ['TNV-2026-0042', 'certificat-tunevara-TNV-2026-0042.pdf'],
    ['../../etc/passwd', 'certificat-tunevara-etc-passwd.pdf'],
    ['TNV 12/34', 'certificat-tunevara-TNV-12-34.pdf'],
    [null, 'certificat-tunevara-tunevara.pdf'],
    ['///', 'certificat-tunevara-tunevara.pdf'],
  ])('number %s is saved as %s', (number, name) => {
    expect(certificateFileName(number)).toBe(name);
  });

  it('encodes the number in the verification link, shown without its scheme', () => {
    const url = verificationUrl('TNV/1?x=2');
    expect(url).toBe('http://127.0.0.1:8787/verify/TNV%2F1%3Fx%3D2');
    expect(withoutScheme(url)).toBe('127.0.0.1:8787/verify/TNV%2F1%3Fx%3D2');
  });

  it.each([
    [new Date(2026, 0, 5, 12), '05/01/2026'],
    ['2026-12-15T10:00:00.000Z', '15/12/2026'],
    ['bientôt', 'bientôt'],
    [null, ''],
  ])('issued %s reads %s', (value, text) => {
    expect(formatIssuedAt(value)).toBe(text);
  });
});
