// The page's script is its modules bundled (tools/bundle.mjs): the committed bundle is what they
// give today, and modules that import each other round in a cycle are refused.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, writeFile, mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { bundle, bundlePage } from '../../tools/bundle.mjs';

const committed = new URL('../../page/bundle/page.js', import.meta.url);

test('the committed bundle is what the modules give', async () => {
  const made = await bundlePage();
  assert.ok(made === await readFile(committed, 'utf8'), 'page/bundle/page.js is stale: run node tools/bundle.mjs');
  assert.match(made, /"use strict"|\(\(\) => \{/, 'one script, its names its own');
  // The workers' code is in it as text, each its own bundle.
  assert.match(made, /TAGS_WORKER = '\(\(\)=>\{[^\n]*function tagReadTrack\([^\n]*onmessage=async e=>/);
  assert.match(made, /SPECTRUM_WORKER = '\(\(\)=>\{[^\n]*function spectrumPower\([^\n]*onmessage=e=>/);
  assert.match(made, /COVERS_WORKER = '\(\(\)=>\{[^\n]*function tagReadTrack\([^\n]*function coverImageSize\([^\n]*onmessage=async e=>/);
});

test('an import cycle fails the bundle', async () => {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'corvelle-cycle-'));
  try {
    await writeFile(path.join(dir, 'a.mjs'), "import { b } from './b.mjs';\nexport const a = () => b;\n");
    await writeFile(path.join(dir, 'b.mjs'), "import { c } from './c.mjs';\nexport const b = 1 + c;\n");
    await writeFile(path.join(dir, 'c.mjs'), "import { a } from './a.mjs';\nexport const c = typeof a;\n");
    await writeFile(path.join(dir, 'main.mjs'), "import { a } from './a.mjs';\nconsole.log(a());\n");
    await assert.rejects(bundle(path.join(dir, 'main.mjs')), /import cycle: (\S*[abc]\.mjs → ){3}\S*[abc]\.mjs$/);
    // Without the cycle the same modules bundle.
    await writeFile(path.join(dir, 'c.mjs'), 'export const c = 2;\n');
    assert.match(await bundle(path.join(dir, 'main.mjs')), /console\.log/);
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
});
