// Key estimation from audio: a long-term chroma profile matched against the
// Krumhansl-Kessler major and minor key profiles, reported as a Camelot code.

const MAJOR = [6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88];
const MINOR = [6.33, 2.68, 3.52, 5.38, 2.6, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17];
const NAMES = ['C', 'C#', 'D', 'Eb', 'E', 'F', 'F#', 'G', 'Ab', 'A', 'Bb', 'B'];

function fft(re, im) {
  const n = re.length;
  for (let i = 1, j = 0; i < n; i++) {
    let bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      [re[i], re[j]] = [re[j], re[i]];
      [im[i], im[j]] = [im[j], im[i]];
    }
  }
  for (let len = 2; len <= n; len <<= 1) {
    const ang = (-2 * Math.PI) / len;
    const wr = Math.cos(ang);
    const wi = Math.sin(ang);
    for (let i = 0; i < n; i += len) {
      let cr = 1;
      let ci = 0;
      for (let k = 0; k < len / 2; k++) {
        const a = i + k;
        const b = a + len / 2;
        const tr = re[b] * cr - im[b] * ci;
        const ti = re[b] * ci + im[b] * cr;
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
        const nr = cr * wr - ci * wi;
        ci = cr * wi + ci * wr;
        cr = nr;
      }
    }
  }
}

export function chroma(x, rate) {
  const size = 8192;
  const hop = 4096;
  const win = new Float64Array(size).map((_, i) => 0.5 - 0.5 * Math.cos((2 * Math.PI * i) / size));
  const bins = [];
  for (let k = 1; k < size / 2; k++) {
    const f = (k * rate) / size;
    if (f < 50 || f > 2500) continue;
    const midi = 69 + 12 * Math.log2(f / 440);
    const pc = ((Math.round(midi) % 12) + 12) % 12;
    // only bins close to an equal-tempered pitch
    if (Math.abs(midi - Math.round(midi)) < 0.35) bins.push([k, pc]);
  }
  const c = new Float64Array(12);
  const re = new Float64Array(size);
  const im = new Float64Array(size);
  for (let start = 0; start + size <= x.length; start += hop) {
    for (let i = 0; i < size; i++) {
      re[i] = x[start + i] * win[i];
      im[i] = 0;
    }
    fft(re, im);
    const frame = new Float64Array(12);
    for (const [k, pc] of bins) frame[pc] += Math.sqrt(re[k] * re[k] + im[k] * im[k]);
    const sum = frame.reduce((a, b) => a + b, 0) || 1;
    for (let i = 0; i < 12; i++) c[i] += frame[i] / sum;
  }
  return c;
}

function correlation(a, b) {
  const ma = a.reduce((s, v) => s + v, 0) / a.length;
  const mb = b.reduce((s, v) => s + v, 0) / b.length;
  let num = 0;
  let da = 0;
  let db = 0;
  for (let i = 0; i < a.length; i++) {
    num += (a[i] - ma) * (b[i] - mb);
    da += (a[i] - ma) ** 2;
    db += (b[i] - mb) ** 2;
  }
  return num / Math.sqrt(da * db);
}

export function camelotOf(tonic, minor) {
  // 8B = C major; one step clockwise = a fifth up
  const major = minor ? (tonic + 3) % 12 : tonic;
  const n = (((major * 7) % 12) + 7) % 12 + 1;
  return `${n}${minor ? 'A' : 'B'}`;
}

export function estimateKey(x, rate) {
  const c = chroma(x, rate);
  let best = { score: -Infinity, tonic: 0, minor: false };
  for (let t = 0; t < 12; t++) {
    for (const minor of [false, true]) {
      const profile = (minor ? MINOR : MAJOR).map((_, i) => (minor ? MINOR : MAJOR)[(i - t + 12) % 12]);
      const score = correlation(c, profile);
      if (score > best.score) best = { score, tonic: t, minor };
    }
  }
  return { name: NAMES[best.tonic] + (best.minor ? 'm' : ''), camelot: camelotOf(best.tonic, best.minor) };
}
