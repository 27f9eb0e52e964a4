import js from '@eslint/js';
import globals from 'globals';
import reactHooks from 'eslint-plugin-react-hooks';
import { importX } from 'eslint-plugin-import-x';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import tseslint from 'typescript-eslint';

// Folders import in one direction only (see README.md): each layer may import the
// layers before it, never those after it. Features may import each other, but
// never in a circle (import-x/no-cycle).
const LAYERS = [
  ['shared'],
  ['desktop'],
  ['service'],
  ['telemetry'],
  ['catalog', 'library', 'settings', 'player', 'programming', 'account', 'support', 'field'],
  ['views'],
  ['app'],
];

const layerZones = LAYERS.flatMap((layer, i) =>
  layer.map((folder) => ({
    target: `./${folder}`,
    from: LAYERS.slice(i + 1)
      .flat()
      .map((above) => `./${above}`),
    message: `${folder}/ may import only the layers before it (README.md: "Layers").`,
  })),
).filter((zone) => zone.from.length > 0);

// Telemetry reads only the shared modules and the service client.
layerZones.push({
  target: './telemetry',
  from: ['./desktop'],
  message: 'telemetry/ may import only shared/ and service/ (README.md: "Layers").',
});

export default tseslint.config(
  { ignores: ['dist', 'node_modules', 'test-results', 'playwright-report'] },
  {
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    files: ['**/*.{ts,tsx}'],
    languageOptions: { ecmaVersion: 2023, globals: { ...globals.browser, ...globals.node } },
    plugins: { 'react-hooks': reactHooks, 'import-x': importX },
    settings: {
      // Dependencies are parsed too (for no-cycle), TypeScript included.
      'import-x/extensions': ['.ts', '.tsx', '.js'],
      'import-x/parsers': { '@typescript-eslint/parser': ['.ts', '.tsx'] },
      'import-x/resolver-next': [createTypeScriptImportResolver({ project: './tsconfig.app.json' })],
    },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'warn',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      'import-x/no-cycle': ['error', { ignoreExternal: true }],
      'import-x/no-restricted-paths': ['error', { basePath: import.meta.dirname, zones: layerZones }],
      // The toast library stays out of the start-up script: one module loads it on demand.
      'no-restricted-imports': [
        'error',
        { paths: [{ name: 'sonner', message: "Toasts go through '@/shared/ui/toast', which loads the library after the first paint." }] },
      ],
    },
  },
  {
    files: ['shared/ui/toast.ts', '**/*.test.{ts,tsx}'],
    rules: { 'no-restricted-imports': 'off' },
  },
);
