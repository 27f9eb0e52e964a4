// An unreadable stored value reaches the error-reporting service once, named by
// its key, without its content.
import { expect, it, vi } from 'vitest';
import { z } from 'zod';

const sentry = vi.hoisted(() => ({ init: vi.fn(), captureException: vi.fn() }));
vi.mock('@sentry/browser', () => sentry);
vi.mock('@/shared/config', async (original) => {
  const actual = await original<typeof import('@/shared/config')>();
  return { ...actual, getConfig: () => ({ ...actual.getConfig(), sentryDsn: 'https://key@errors.invalid/1' }) };
});

it('reports a stored value that had to be set aside, once per key', async () => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  localStorage.setItem('tunevara:settings', '{"accentColor":5,"business":{"name":"Chez Lu – 06 12 34 56 78"}}');
  // A store reads its key as soon as it loads, before error reporting is set up.
  const { createJsonStore } = await import('@/shared/persistence');
  const { field, hexColor } = await import('@/shared/stored-schema');
  const settings = createJsonStore({
    key: 'tunevara:settings',
    logPrefix: '[test]',
    fallback: () => ({}),
    schema: z.looseObject({ accentColor: field(hexColor, '#e8a87c') }),
  });
  expect(settings.get()).toMatchObject({ accentColor: '#e8a87c' });
  await import('./report-error');
  settings.reload();
  await vi.waitFor(() => expect(sentry.captureException).toHaveBeenCalledTimes(1));
  const [error, hint] = sentry.captureException.mock.calls[0];
  expect((error as Error).message).toBe('Stored value unreadable: tunevara:settings');
  expect(hint).toMatchObject({ tags: { storageKey: 'tunevara:settings', problem: 'mended' } });
  expect(JSON.stringify(hint)).not.toContain('Chez Lu');
});
