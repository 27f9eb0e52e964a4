// Shared pieces of the player benchmarks: a bare Chromium driven over the
// DevTools protocol on a pipe (no automation layer that would keep the page
// "visible"), a static server for the built front end with tone tracks, and
// the measurements taken on recordings of the master output.
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, readFileSync, statSync, readdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname } from 'node:path';

export const SR = 48000;

// ---------------------------------------------------------------------------
// Chromium over CDP (--remote-debugging-pipe: fd 3 in, fd 4 out, NUL-framed JSON)

export async function launchChromium({ extraArgs = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'tv-bench-chromium-'));
  const args = [
    '--headless=new',
    '--no-sandbox',
    '--disable-gpu',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--autoplay-policy=no-user-gesture-required',
    '--remote-debugging-pipe',
    `--user-data-dir=${profile}`,
    ...extraArgs,
    'about:blank',
  ];
  const proc = spawn(process.env.CHROMIUM_PATH ?? '/usr/bin/chromium', args, {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'],
  });
  const out = proc.stdio[3];
  const inp = proc.stdio[4];
  let id = 0;
  const pending = new Map();
  const listeners = new Set();
  let buf = Buffer.alloc(0);
  inp.on('data', (chunk) => {
    buf = Buffer.concat([buf, chunk]);
    let z;
    while ((z = buf.indexOf(0)) >= 0) {
      const msg = JSON.parse(buf.subarray(0, z).toString('utf8'));
      buf = buf.subarray(z + 1);
      if (msg.id && pending.has(msg.id)) {
        const { resolve, reject } = pending.get(msg.id);
        pending.delete(msg.id);
        if (msg.error) reject(new Error(`${msg.error.message} ${msg.error.data ?? ''}`));
        else resolve(msg.result);
      } else for (const l of listeners) l(msg);
    }
  });
  const send = (method, params = {}, sessionId) =>
    new Promise((resolve, reject) => {
      const mid = ++id;
      pending.set(mid, { resolve, reject });
      out.write(JSON.stringify({ id: mid, method, params, ...(sessionId ? { sessionId } : {}) }) + '\0');
    });
  const close = async () => {
    try {
      await Promise.race([send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
    } catch {
      /* already gone */
    }
    if (proc.exitCode === null) {
      const exited = new Promise((r) => proc.once('exit', r));
      await Promise.race([exited, new Promise((r) => setTimeout(r, 3000))]);
      if (proc.exitCode === null) {
        proc.kill('SIGKILL');
        await Promise.race([exited, new Promise((r) => setTimeout(r, 2000))]);
      }
    }
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    } catch {
      /* a leftover temp profile is harmless */
    }
  };
  return { proc, send, close, on: (l) => listeners.add(l) };
}

/** Opens a tab on url with init scripts; returns helpers bound to its session. */
export async function openPage(browser, url, initScripts = []) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const s = (m, p) => browser.send(m, p, sessionId);
  await s('Page.enable');
  await s('Runtime.enable');
  for (const source of initScripts) await s('Page.addScriptToEvaluateOnNewDocument', { source });
  const evaluate = async (expression, timeoutMs = 120000) => {
    const r = await s('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true, timeout: timeoutMs });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description ?? r.exceptionDetails.text);
    return r.result.value;
  };
  const navigate = async (u) => {
    await s('Page.navigate', { url: u });
    for (let i = 0; i < 200; i++) {
      await new Promise((r) => setTimeout(r, 50));
      try {
        if ((await evaluate('document.readyState')) === 'complete') return;
      } catch {
        /* navigating */
      }
    }
  };
  await navigate(url);
  return { targetId, sessionId, evaluate, navigate, send: s };
}

/** Sum of resident set sizes (kB) of a process and all its descendants. */
export function treeRssKb(rootPid) {
  const children = new Map();
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(d));
    } catch {
      /* gone */
    }
  }
  let total = 0;
  const walk = (pid) => {
    try {
      const m = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (m) total += Number(m[1]);
    } catch {
      /* gone */
    }
    for (const c of children.get(pid) ?? []) walk(c);
  };
  walk(rootPid);
  return total;
}

// ---------------------------------------------------------------------------
// Static server: the built front end (SPA fallback) and, optionally, tone tracks

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.mp3': 'audio/mpeg', '.png': 'image/png', '.jpg': 'image/jpeg', '.svg': 'image/svg+xml', '.json': 'application/json', '.ico': 'image/x-icon', '.webp': 'image/webp', '.avif': 'image/avif' };

export function toneFile(freq, seconds, dir = join(tmpdir(), 'tv-bench-tones')) {
  mkdirSync(dir, { recursive: true });
  const file = join(dir, `tone-${freq}-${seconds}.mp3`);
  if (!existsSync(file)) {
    execFileSync('ffmpeg', ['-loglevel', 'error', '-y', '-f', 'lavfi', '-i', `sine=frequency=${freq}:sample_rate=48000:duration=${seconds}`, '-ac', '2', '-c:a', 'libmp3lame', '-b:a', '192k', file]);
  }
  return file;
}

/** tones: null (catalog audio from dist) or (fileName) => path of the MP3 to serve. */
export function serve(dist, tones) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = join(dist, path);
    if (tones && path.startsWith('/audio/')) file = tones(path.slice(7));
    else if (!existsSync(file) || statSync(file).isDirectory()) file = join(dist, 'index.html');
    const body = readFileSync(file);
    const type = TYPES[extname(file)] ?? 'application/octet-stream';
    const range = /bytes=(\d*)-(\d*)/.exec(req.headers.range ?? '');
    if (range && (range[1] || range[2])) {
      const start = range[1] ? Number(range[1]) : Math.max(0, body.length - Number(range[2]));
      const end = range[1] && range[2] ? Math.min(Number(range[2]), body.length - 1) : body.length - 1;
      res.writeHead(206, { 'content-type': type, 'accept-ranges': 'bytes', 'content-range': `bytes ${start}-${end}/${body.length}`, 'content-length': end - start + 1 });
      res.end(body.subarray(start, end + 1));
      return;
    }
    res.writeHead(200, { 'content-type': type, 'accept-ranges': 'bytes', 'content-length': body.length });
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, port: server.address().port })));
}

// ---------------------------------------------------------------------------
// Page-side pieces (strings evaluated in the page)

/** Seeds a returning shop with a restored list; hands the graph and actions to window. */
export function seedScript({ trackIds, crossfade, volume = 1 }) {
  const values = {
    'tunevara:ai-disclosure-acknowledged-v1': 'true',
    'tunevara:onboarded': JSON.stringify({ businessType: 'restaurant', moods: ['chill'], completedAt: 1 }),
    'tunevara:player-tour-completed-v1': '1',
    'tunevara:playlist-tour-completed-v1': '1',
    'tunevara:settings': JSON.stringify({ crossfadeDuration: crossfade }),
    'tunevara:player': JSON.stringify({ state: { currentTrack: { id: trackIds[0] }, playlist: trackIds.map((id) => ({ id })), currentTrackIndex: 0, currentTime: 0, volume }, version: 0 }),
  };
  return `(() => {
    window.__TUNEVARA_AUDIO_PROBE__ = (g) => { window.__audio = g; };
    window.__TUNEVARA_PLAYER_PROBE__ = (p) => { window.__player = p; };
    if (sessionStorage.getItem('bench-seeded')) return;
    sessionStorage.setItem('bench-seeded', '1');
    const v = ${JSON.stringify(values)};
    for (const k of Object.keys(v)) localStorage.setItem(k, v[k]);
  })();`;
}

/** Page-side watchFadeStarts(g, onStart) (fade-starts.js), to paste into evaluated scripts. */
export const WATCH_FADE_STARTS = readFileSync(new URL('./fade-starts.js', import.meta.url), 'utf8');

/**
 * Installs the AudioWorklet tap on the master (after the analyser) and the
 * fade/event log. Chunks of channel 0 are kept with their first frame.
 */
export const INSTALL_TAP = `(async () => {
  for (let i = 0; i < 200 && !(window.__audio && window.__audio.engine && window.__audio.ctx); i++) await new Promise(r => setTimeout(r, 50));
  const g = window.__audio;
  if (!g || !g.ctx) throw new Error('no audio graph');
  const ctx = g.ctx;
  const code = "class Tap extends AudioWorkletProcessor { process(inputs) { const ch = inputs[0] && inputs[0][0]; if (ch) this.port.postMessage({ frame: currentFrame, data: ch.slice(0) }); return true; } } registerProcessor('tap', Tap);";
  await ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
  const tap = new AudioWorkletNode(ctx, 'tap', { numberOfInputs: 1, numberOfOutputs: 0, channelCount: 1, channelCountMode: 'explicit' });
  window.__chunks = [];
  tap.port.onmessage = (e) => { if (window.__recording) window.__chunks.push(e.data); };
  g.analyserRef.current.connect(tap);
  window.__fades = [];
  window.__events = [];
  ${WATCH_FADE_STARTS}
  watchFadeStarts(g, (outEl) => {
    window.__fades.push({ t: ctx.currentTime, remaining: outEl.duration - outEl.currentTime, crossfade: g.engine.crossfadeDuration, hidden: document.visibilityState === 'hidden' });
  });
  window.__recording = true;
  return true;
})()`;

/**
 * A page clock `speed` times faster than the wall clock: Date is shifted and
 * scaled so that it reads `start` (ms) at the real time `anchor` (ms; default:
 * when the page loads; give one to keep the clock going across reloads), and
 * timers of 10 s or more are shortened by the same factor (the player's own short
 * timers keep their pace). The real ones stay in window.__real. `realNow`: Date.now()
 * keeps real time, and only the calendar (new Date()) runs fast — for runs where
 * sound plays, whose clocks (fades, the silence watchdog) measure real audio.
 */
export function acceleratedClockScript({ speed, start, anchor = null, realNow = false }) {
  return `(() => {
  const RealDate = Date, realSetTimeout = setTimeout.bind(window), realSetInterval = setInterval.bind(window);
  const SPEED = ${speed}, SIM0 = ${start}, real0 = ${anchor === null ? 'RealDate.now()' : anchor};
  const simNow = () => SIM0 + (RealDate.now() - real0) * SPEED;
  class SimDate extends RealDate {
    constructor(...args) { if (args.length === 0) super(simNow()); else super(...args); }
    static now() { return ${realNow ? 'RealDate.now()' : 'simNow()'}; }
  }
  window.Date = SimDate;
  const scale = (d) => (typeof d === 'number' && d >= 10000 ? d / SPEED : d);
  window.setTimeout = (fn, d, ...a) => realSetTimeout(fn, scale(d), ...a);
  window.setInterval = (fn, d, ...a) => realSetInterval(fn, scale(d), ...a);
  window.__real = { setInterval: realSetInterval, setTimeout: realSetTimeout, Date: RealDate };
})();`;
}

/** The catalog's eleven file names, each served as a tone of its own pitch, `seconds` long. */
export function catalogTones(seconds) {
  const names = ['jazz_cafe', 'lounge_dinner', 'bossa_nova', 'zen_spa', 'chill_soft', 'pop_shopping', 'elegant_lounge', 'electro_workout', 'deep_house', 'urban', 'the_trip'];
  const files = Object.fromEntries(names.map((n, i) => [`${n}.mp3`, toneFile(330 + 40 * i, seconds)]));
  return (name) => files[name] ?? files['jazz_cafe.mp3'];
}

/** Pulls the recording (Int16, base64) and the logs out of the page. */
export const COLLECT = `(() => {
  window.__recording = false;
  const chunks = window.__chunks;
  const first = chunks.length ? chunks[0].frame : 0;
  const last = chunks.length ? chunks[chunks.length - 1].frame + chunks[chunks.length - 1].data.length : 0;
  const n = last - first;
  const pcm = new Int16Array(n);
  for (const c of chunks) { const o = c.frame - first; for (let i = 0; i < c.data.length; i++) pcm[o + i] = Math.max(-32768, Math.min(32767, Math.round(c.data[i] * 32767))); }
  let bin = '';
  const bytes = new Uint8Array(pcm.buffer);
  for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  window.__chunks = [];
  return { first, pcm: btoa(bin), fades: window.__fades, events: window.__events };
})()`;

// ---------------------------------------------------------------------------
// Measurements

export function decodePcm(b64) {
  const buf = Buffer.from(b64, 'base64');
  const i16 = new Int16Array(buf.buffer, buf.byteOffset, buf.length / 2);
  const f = new Float32Array(i16.length);
  for (let i = 0; i < i16.length; i++) f[i] = i16[i] / 32767;
  return f;
}

const db = (x) => 20 * Math.log10(Math.max(x, 1e-9));

function rms(x, a, b) {
  let s = 0;
  for (let i = a; i < b; i++) s += x[i] * x[i];
  return Math.sqrt(s / Math.max(1, b - a));
}

/** Loudness deviation (dB, 50 ms windows) across a fade from the steady level just before it. */
export function fadeDeviation(x, startFrame, durS) {
  const w = Math.round(0.05 * SR);
  const refA = Math.max(0, startFrame - Math.round(1.0 * SR));
  const ref = rms(x, refA, Math.max(refA + w, startFrame - w));
  let worst = 0;
  const end = Math.min(x.length - w, startFrame + Math.round(durS * SR));
  for (let i = Math.max(0, startFrame); i < end; i += w) {
    const d = db(rms(x, i, i + w)) - db(ref);
    if (Math.abs(d) > Math.abs(worst)) worst = d;
  }
  return { refDb: db(ref), worstDb: worst };
}

/** Longest run of near-silence (|x| < −60 dBFS) in [a, b), in ms. */
export function longestSilenceMs(x, a, b, thr = 0.001) {
  let best = 0;
  let run = 0;
  for (let i = Math.max(0, a); i < Math.min(x.length, b); i++) {
    if (Math.abs(x[i]) < thr) {
      run++;
      if (run > best) best = run;
    } else run = 0;
  }
  return (best / SR) * 1000;
}

/** Largest sample-to-sample step in [a, b). */
export function largestStep(x, a, b) {
  let best = 0;
  for (let i = Math.max(1, a); i < Math.min(x.length, b); i++) best = Math.max(best, Math.abs(x[i] - x[i - 1]));
  return best;
}

export const fmt = (v, d = 2) => (Number.isFinite(v) ? v.toFixed(d) : String(v));

export function stats(values, d = 2) {
  if (!values.length) return 'n=0';
  const s = [...values].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))];
  return `n=${s.length} min=${fmt(s[0], d)} median=${fmt(q(0.5), d)} p95=${fmt(q(0.95), d)} max=${fmt(s[s.length - 1], d)}`;
}
