// The page's modules: each uses only what it declares, imports, or the browser gives.
import globals from 'globals';

export default [
  {
    files: ['page/*.mjs'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: { ...globals.browser } },
    rules: { 'no-undef': 'error', 'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }] },
  },
  {
    files: ['page/*-worker.mjs'],
    languageOptions: { globals: { ...globals.worker } },
  },
];
