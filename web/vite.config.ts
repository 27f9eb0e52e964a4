import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';

export default defineConfig({
  plugins: [react()],
  envPrefix: 'APP_',
  publicDir: 'public',
  resolve: {
    alias: { '@': fileURLToPath(new URL('.', import.meta.url)) },
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Everything is served from the host's embedded table: no inline module preload polyfill.
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
  },
  server: { port: 1420, strictPort: true },
  preview: { port: 4173, strictPort: true },
  test: {
    environment: 'jsdom',
    globals: true,
    setupFiles: ['./test-setup.ts'],
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**', 'e2e/**'],
    // Bounds for a test that hangs, not timings: a whole-app test on a busy
    // machine (a CPU hog beside it) takes tens of seconds and must still pass.
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // The local stand-in service, for tests that talk to it over real HTTP.
    alias: { '@devservice': fileURLToPath(new URL('../devservice/src', import.meta.url)) },
  },
});
