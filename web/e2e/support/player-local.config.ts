// Runs the player's end-to-end tests against a private build and port, so they
// can run beside other suites sharing this working tree:
//   npx vite build --minify false --outDir /tmp/tv-player-dist
//   npx playwright test -c e2e/support/player-local.config.ts player-
import { defineConfig } from '@playwright/test';
import base from '../../playwright.config';

const PORT = Number(process.env.PLAYER_E2E_PORT ?? 4183);
const DIST = process.env.PLAYER_E2E_DIST ?? '/tmp/tv-player-dist';

export default defineConfig({
  ...base,
  testDir: '..',
  outputDir: '/tmp/tv-player-results',
  use: { ...base.use, baseURL: `http://127.0.0.1:${PORT}` },
  webServer: {
    command: `npx vite preview --outDir ${DIST} --port ${PORT} --strictPort --host 127.0.0.1`,
    url: `http://127.0.0.1:${PORT}`,
    reuseExistingServer: false,
    timeout: 60_000,
  },
});
