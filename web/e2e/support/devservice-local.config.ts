// For running the account/telemetry end-to-end tests by hand while other
// previews of the project are running: serves a private build (SVC_DIST) on its
// own port. The project's own config (playwright.config.ts) is what CI uses.
//   npx vite build --outDir /tmp/svc-dist && SVC_DIST=/tmp/svc-dist E2E_PORT=4519 \
//     npx playwright test -c e2e/support/devservice-local.config.ts account- telemetry-
import { defineConfig } from '@playwright/test';
import base from '../../playwright.config';

const PORT = Number(process.env.E2E_PORT ?? 4519);
const DIST = process.env.SVC_DIST ?? 'dist';

export default defineConfig({
  ...base,
  testDir: '..',
  use: { ...base.use, baseURL: `http://127.0.0.1:${PORT}` },
  webServer: {
    command: `npx vite preview --port ${PORT} --strictPort --host 127.0.0.1 --outDir ${DIST} --bypass-lock`,
    cwd: '../..',
    url: `http://127.0.0.1:${PORT}`,
    reuseExistingServer: false,
    timeout: 60_000,
  },
});
