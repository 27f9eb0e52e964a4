// Prints, for every catalog track: integrated loudness, loudness range and
// true peak (ffmpeg ebur128), the tempo estimated from the audio against the
// record's bpm, and the catalog's loudness spread. Asserts nothing.
import { execFileSync, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { estimateKey } from './key.mjs';
import { estimateTempo } from './tempo.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const audioDir = join(root, 'web/public');

// The records, read from the catalog source (id, file, bpm).
function readRecords() {
  const src = readFileSync(join(root, 'web/catalog/tracks.ts'), 'utf8');
  const records = [];
  const re = /\{[^{}]*?\bid:\s*(\d+)[^{}]*?\bbpm:\s*(\d+)[^{}]*?\bcamelot:\s*'([^']+)'[^{}]*?\bfile:\s*'([^']+)'[^{}]*?\}/gs;
  for (const m of src.matchAll(re)) records.push({ id: Number(m[1]), bpm: Number(m[2]), camelot: m[3], file: m[4] });
  return records;
}

function ebur128Summary(file) {
  const res = spawnSync(
    'ffmpeg',
    ['-hide_banner', '-nostats', '-i', file, '-af', 'ebur128=peak=true', '-f', 'null', '-'],
    { encoding: 'utf8', maxBuffer: 64 << 20 },
  );
  const text = res.stderr ?? '';
  const summary = text.slice(text.lastIndexOf('Summary:'));
  const num = (re) => {
    const m = summary.match(re);
    return m ? Number(m[1]) : NaN;
  };
  return {
    integrated: num(/I:\s+(-?[\d.]+) LUFS/),
    lra: num(/LRA:\s+(-?[\d.]+) LU/),
    truePeak: num(/Peak:\s+(-?[\d.]+|-inf) dBFS/),
  };
}

const RATE = 11025;

function decodeMono(file) {
  const buf = execFileSync(
    'ffmpeg',
    ['-hide_banner', '-loglevel', 'error', '-i', file, '-ac', '1', '-ar', String(RATE), '-f', 'f32le', '-'],
    { maxBuffer: 512 << 20 },
  );
  return new Float32Array(buf.buffer, buf.byteOffset, Math.floor(buf.byteLength / 4));
}

function keyVerdict(est, camelot) {
  if (est === camelot) return 'match';
  const num = (c) => Number(c.slice(0, -1));
  const a = num(est);
  const b = num(camelot);
  if (a === b) return 'relative';
  if (est.slice(-1) === camelot.slice(-1) && (Math.abs(a - b) === 1 || Math.abs(a - b) === 11)) return 'neighbour';
  return 'off';
}

function tempoVerdict(est, bpm) {
  const ratios = [[1, ''], [2, ' (double)'], [0.5, ' (half)'], [1.5, ' (3/2)'], [2 / 3, ' (2/3)']];
  for (const [r, label] of ratios) if (Math.abs(est - bpm * r) <= Math.max(1.5, bpm * r * 0.02)) return `match${label}`;
  return 'off';
}

const pad = (s, n) => String(s).padEnd(n);
const lpad = (s, n) => String(s).padStart(n);
const skipLoudness = process.argv.includes('--tempo-only');
const records = readRecords();
if (records.length === 0) {
  console.error('no track records found in web/catalog/tracks.ts');
  process.exit(1);
}
console.log(
  `${pad('file', 22)}${lpad('I (LUFS)', 10)}${lpad('LRA (LU)', 10)}${lpad('TP (dBTP)', 11)}${lpad('bpm', 6)}${lpad('est. bpm', 10)}  ${pad('tempo', 16)}${pad('key', 5)}${pad('est. key', 13)}key`,
);
const loud = [];
for (const r of records) {
  const file = join(audioDir, r.file);
  const e = skipLoudness ? { integrated: NaN, lra: NaN, truePeak: NaN } : ebur128Summary(file);
  const mono = decodeMono(file);
  const est = estimateTempo(mono, RATE);
  const key = estimateKey(mono, RATE);
  loud.push(e.integrated);
  console.log(
    `${pad(r.file.replace('/audio/', ''), 22)}${lpad(e.integrated.toFixed(1), 10)}${lpad(e.lra.toFixed(1), 10)}${lpad(
      e.truePeak.toFixed(1),
      11,
    )}${lpad(r.bpm, 6)}${lpad(est.toFixed(1), 10)}  ${pad(tempoVerdict(est, r.bpm), 16)}${pad(r.camelot, 5)}${pad(`${key.camelot} ${key.name}`, 13)}${keyVerdict(key.camelot, r.camelot)}`,
  );
}
const spread = Math.max(...loud) - Math.min(...loud);
console.log(`\nloudness spread (max - min): ${spread.toFixed(1)} LU over ${loud.length} tracks`);
