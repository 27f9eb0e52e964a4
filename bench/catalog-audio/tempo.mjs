// Tempo estimation from audio: band-wise onset strength, autocorrelation,
// and a comb over the beat, half-bar and bar periods with a broad prior.

function biquad(type, f, q, rate) {
  const w = (2 * Math.PI * f) / rate;
  const c = Math.cos(w);
  const a = Math.sin(w) / (2 * q);
  let b0, b1, b2;
  if (type === 'lp') [b0, b1, b2] = [(1 - c) / 2, 1 - c, (1 - c) / 2];
  else if (type === 'hp') [b0, b1, b2] = [(1 + c) / 2, -(1 + c), (1 + c) / 2];
  else [b0, b1, b2] = [a, 0, -a];
  const a0 = 1 + a;
  const k = [b0 / a0, b1 / a0, b2 / a0, (-2 * c) / a0, (1 - a) / a0];
  return (x) => {
    const y = new Float32Array(x.length);
    let x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (let i = 0; i < x.length; i++) {
      const v = k[0] * x[i] + k[1] * x1 + k[2] * x2 - k[3] * y1 - k[4] * y2;
      x2 = x1; x1 = x[i]; y2 = y1; y1 = v;
      y[i] = v;
    }
    return y;
  };
}

// Onset strength: log-energy rise in three bands, summed, local mean removed.
export function onsetEnvelope(x, rate, hop) {
  const bands = [biquad('lp', 150, 0.7, rate)(x), biquad('bp', 900, 0.5, rate)(x), biquad('hp', 3000, 0.7, rate)(x)];
  const frames = Math.floor(x.length / hop);
  const env = new Float32Array(frames);
  const span = 4; // energy over four hops (about 23 ms) so noise-like sounds do not flicker
  for (const b of bands) {
    const e = new Float64Array(frames);
    let peak = 1e-12;
    for (let f = 0; f < frames; f++) {
      let s = 0;
      for (let i = f * hop; i < (f + 1) * hop; i++) s += b[i] * b[i];
      e[f] = s;
    }
    const w = new Float64Array(frames);
    let acc = 0;
    for (let f = 0; f < frames; f++) {
      acc += e[f];
      if (f >= span) acc -= e[f - span];
      w[f] = acc;
      peak = Math.max(peak, acc);
    }
    // compressed energy: loud events count, the noise floor does not
    let prev = 0;
    for (let f = 0; f < frames; f++) {
      const l = Math.log(1 + (1000 * w[f]) / peak);
      if (f > 0) env[f] += Math.max(0, l - prev);
      prev = l;
    }
  }
  const win = Math.round(rate / hop / 2);
  const out = new Float32Array(frames);
  let acc = 0;
  for (let f = 0; f < frames; f++) {
    acc += env[f];
    if (f >= win) acc -= env[f - win];
    out[f] = Math.max(0, env[f] - acc / Math.min(f + 1, win));
  }
  return out;
}

export function estimateTempo(x, rate) {
  const hop = 64;
  const fps = rate / hop;
  const env = onsetEnvelope(x, rate, hop);
  const maxLag = Math.ceil((fps * 60) / 30);
  const acf = new Float64Array(maxLag + 2);
  for (let lag = 1; lag <= maxLag + 1; lag++) {
    let s = 0;
    for (let i = lag; i < env.length; i++) s += env[i] * env[i - lag];
    acf[lag] = s / (env.length - lag);
  }
  const at = (lag) => {
    const i = Math.floor(lag);
    const f = lag - i;
    return i + 1 <= maxLag + 1 ? acf[i] * (1 - f) + acf[i + 1] * f : 0;
  };
  let best = 0;
  let bestScore = -Infinity;
  for (let bpm = 60; bpm <= 180; bpm += 0.1) {
    const lag = (fps * 60) / bpm;
    // the beat period with its half-bar and bar
    const s = at(lag) + 0.5 * at(2 * lag) + 0.25 * at(4 * lag);
    const prior = Math.exp(-0.5 * (Math.log2(bpm / 100) / 1.0) ** 2);
    if (s * prior > bestScore) {
      bestScore = s * prior;
      best = bpm;
    }
  }
  return best;
}

