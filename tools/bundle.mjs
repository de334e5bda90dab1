// Bundles the page's modules into the one script the page carries (page/bundle/page.js), the
// workers' own modules into it as text. The bundle is committed, so building the player needs
// CMake alone; `node tools/bundle.mjs --check` fails when it is not what the modules give.
//
// An import cycle fails the bundle: the modules are run in the order their imports give, and a
// cycle leaves that order to chance.
import { build } from 'esbuild';
import { readFile, writeFile, mkdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const page = path.join(root, 'page');
const OUT = path.join(page, 'bundle', 'page.js');
const ENTRY = path.join(page, 'main.mjs');
// Each worker: its module, bundled on its own and handed to the page as the text of the export
// named here in page/worker-code.mjs.
const WORKERS = { TAGS_WORKER: 'tags-worker.mjs', SPECTRUM_WORKER: 'spectrum-worker.mjs', COVERS_WORKER: 'covers-worker.mjs',
  WAVEFORM_WORKER: 'waveform-worker.mjs' };

const common = { bundle: true, write: false, format: 'iife', target: 'es2022', charset: 'utf8',
  legalComments: 'none', metafile: true, logLevel: 'silent' };

// The imports as a graph (input → its imports), and the first cycle in it, if any.
function findCycle(metafile) {
  const edges = new Map(Object.entries(metafile.inputs).map(([file, input]) => [file, input.imports.map(i => i.path)]));
  const state = new Map(); // file → 'open' | 'done'
  const trail = [];
  const visit = file => {
    if (state.get(file) === 'done') return null;
    if (state.get(file) === 'open') return [...trail.slice(trail.indexOf(file)), file];
    state.set(file, 'open');
    trail.push(file);
    for (const next of edges.get(file) || []) {
      const cycle = visit(next);
      if (cycle) return cycle;
    }
    trail.pop();
    state.set(file, 'done');
    return null;
  };
  for (const file of edges.keys()) {
    const cycle = visit(file);
    if (cycle) return cycle;
  }
  return null;
}

export async function bundle(entry, plugins = [], options = {}) {
  const result = await build({ ...common, ...options, entryPoints: [entry], plugins });
  const cycle = findCycle(result.metafile);
  if (cycle) throw new Error('import cycle: ' + cycle.join(' → '));
  return result.outputFiles[0].text;
}

export async function bundlePage() {
  const codes = {};
  // A worker's code is carried as text beside the page's own copy of its modules: without its
  // spaces and comments (its names kept, for what an error says).
  for (const [name, file] of Object.entries(WORKERS)) {
    codes[name] = await bundle(path.join(page, file), [], { minifyWhitespace: true, minifySyntax: true });
  }
  // The workers' text goes where page/worker-code.mjs holds empty strings (what Node sees).
  const workerCode = {
    name: 'worker-code',
    setup(b) {
      b.onLoad({ filter: /[\\/]worker-code\.mjs$/ }, () => ({
        contents: Object.entries(codes).map(([name, code]) => `export const ${name} = ${JSON.stringify(code)};`).join('\n'),
        loader: 'js',
      }));
    },
  };
  const code = await bundle(ENTRY, [workerCode]);
  if (/<\/script/i.test(code)) throw new Error('the bundle holds </script');
  return '// Made by tools/bundle.mjs from page/*.mjs; do not edit.\n' + code;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const code = await bundlePage();
  if (process.argv.includes('--check')) {
    const committed = await readFile(OUT, 'utf8').catch(() => '');
    if (committed !== code) {
      console.error('page/bundle/page.js is not what the modules give: run node tools/bundle.mjs');
      process.exit(1);
    }
    console.log('page/bundle/page.js is up to date');
  } else {
    await mkdir(path.dirname(OUT), { recursive: true });
    await writeFile(OUT, code);
    console.log('wrote ' + path.relative(root, OUT) + ' (' + code.length + ' bytes)');
  }
}
