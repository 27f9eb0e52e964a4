// The JavaScript a window must fetch and run before its first paint: the entry
// script of dist/index.html, its modulepreloads and every chunk they import
// statically, summed gzip (zlib's default level, as Vite reports it). The whole
// build's JavaScript stands beside it as the anchor. Prints figures; asserts nothing.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, posix } from 'node:path';
import { gzipSync } from 'node:zlib';

const dist = process.argv[2] ?? join(dirname(new URL(import.meta.url).pathname), '../../web/dist');
const BUDGET_KB = 173;

const kb = (bytes) => (bytes / 1000).toFixed(2);
const read = (file) => readFileSync(join(dist, file));
const gzipOf = (file) => gzipSync(read(file)).length;

/** The chunks a chunk imports before it runs (`import "./x.js"` and `import {…} from "./x.js"`, not `import("…")`). */
function staticImports(file) {
  const code = read(file).toString('utf8');
  const found = new Set();
  for (const m of code.matchAll(/(?:^|[;\s}])import\s*(?:[\w$*{}\s,]+?\s*from\s*)?["']([^"']+\.js)["']/g)) {
    found.add(posix.normalize(posix.join(posix.dirname(file), m[1])));
  }
  return [...found];
}

const html = read('index.html').toString('utf8');
const roots = [
  ...html.matchAll(/<script[^>]*type="module"[^>]*src="\/([^"]+)"/g),
  ...html.matchAll(/<link[^>]*rel="modulepreload"[^>]*href="\/([^"]+)"/g),
].map((m) => m[1]);

const initial = new Set();
const visit = (file) => {
  if (initial.has(file)) return;
  initial.add(file);
  staticImports(file).forEach(visit);
};
roots.forEach(visit);

const rows = [...initial].map((file) => ({ file, raw: read(file).length, gzip: gzipOf(file) })).sort((a, b) => b.gzip - a.gzip);
const initialGzip = rows.reduce((sum, r) => sum + r.gzip, 0);
const allJs = readdirSync(join(dist, 'assets')).filter((f) => f.endsWith('.js'));
const allGzip = allJs.reduce((sum, f) => sum + gzipOf(`assets/${f}`), 0);

console.log('initial chunks (gzip, raw):');
for (const r of rows) console.log(`  ${kb(r.gzip).padStart(8)} kB  ${kb(r.raw).padStart(8)} kB  ${r.file}`);
console.log(`initial JavaScript: ${kb(initialGzip)} kB gzip in ${rows.length} chunk(s) (budget ${BUDGET_KB} kB)`);
console.log(`whole build's JavaScript: ${kb(allGzip)} kB gzip in ${allJs.length} chunks`);
