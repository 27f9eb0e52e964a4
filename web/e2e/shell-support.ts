// Helpers of the shell and library end-to-end tests (the device seeding is
// support/home-fixtures.ts's seedReturningShop).
import type { ConsoleMessage, Page, Route } from '@playwright/test';

/**
 * The vendor's service is not part of these tests: procedure calls get an empty
 * successful answer per batched procedure, anything else an empty 204.
 */
export async function quietService(page: Page): Promise<void> {
  await page.context().route(/^http:\/\/127\.0\.0\.1:8787\//, async (route: Route) => {
    const url = new URL(route.request().url());
    const match = /\/api\/trpc\/([^?]+)/.exec(url.pathname);
    if (match) {
      const count = decodeURIComponent(match[1]).split(',').length;
      const body = JSON.stringify(Array.from({ length: count }, () => ({ result: { data: { json: null } } })));
      await route.fulfill({ status: 200, contentType: 'application/json', body });
      return;
    }
    await route.fulfill({ status: 204, body: '' });
  });
}

/** Console errors and uncaught page errors, collected from now on. */
export function collectErrors(page: Page): string[] {
  const errors: string[] = [];
  page.on('console', (m: ConsoleMessage) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
  return errors;
}
