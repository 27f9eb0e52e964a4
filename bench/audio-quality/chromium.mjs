// Audio quality of the player in Debian's Chromium, recorded sample-exactly
// from the master node with an AudioWorklet tap. Prints figures; asserts nothing.
//   node chromium.mjs <dist> [tones|catalog|all] [shown|hidden|both]
import {
  COLLECT, INSTALL_TAP, SR, decodePcm, fadeDeviation, fmt, largestStep, launchChromium, longestSilenceMs,
  openPage, seedScript, serve, stats, toneFile,
} from './lib.mjs';

const dist = process.argv[2] ?? '/tmp/tv-bench-dist';
const sources = (process.argv[3] ?? 'all') === 'all' ? ['tones', 'catalog'] : [process.argv[3]];
const modes = (process.argv[4] ?? 'both') === 'both' ? ['shown', 'hidden'] : [process.argv[4]];
const FADES = Number(process.env.BENCH_FADES ?? 4);
const EVENTS = Number(process.env.BENCH_EVENTS ?? 5);
const CROSSFADE = 3;
const TONE_S = 12;
// Alternate pitches, so each hand-over is between two different tones.
const TONE_OF = { 'jazz_cafe.mp3': 440, 'lounge_dinner.mp3': 660, 'bossa_nova.mp3': 440, 'zen_spa.mp3': 660, 'chill_soft.mp3': 440, 'pop_shopping.mp3': 660 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(page, expr, timeoutMs) {
  const t0 = Date.now();
  while (Date.now() - t0 < timeoutMs) {
    if (await page.evaluate(expr)) return true;
    await sleep(100);
  }
  return false;
}

async function run(source, mode) {
  const tones = source === 'tones' ? (name) => toneFile(TONE_OF[name] ?? 440, TONE_S) : null;
  if (tones) for (const name of Object.keys(TONE_OF)) tones(name); // made before, not while serving
  const { server, port } = await serve(dist, tones);
  const browser = await launchChromium();
  try {
    const page = await openPage(browser, `http://127.0.0.1:${port}/`, [
      seedScript({ trackIds: [1, 2, 3, 4, 5, 6], crossfade: CROSSFADE }),
    ]);
    await waitFor(page, `!!document.querySelector('.play-btn')`, 20000);
    await page.evaluate(INSTALL_TAP);
    await page.evaluate(`window.__player.controller.setState({ repeat: 'all' }), true`);
    await page.evaluate(`document.querySelector('.play-btn').click(), true`);
    if (mode === 'hidden') {
      // A new tab in front hides the player's page (what the tray does to the host window).
      await browser.send('Target.createTarget', { url: 'about:blank' });
      await sleep(500);
    }
    const visibility = await page.evaluate('document.visibilityState');
    // Natural hand-overs. Real tracks are long: bring each close to its end first.
    for (let k = 0; k < FADES; k++) {
      const before = await page.evaluate('window.__fades.length');
      if (source === 'catalog') {
        await page.evaluate(`(() => { const g = window.__audio; const i = g.engine.getSnapshot().activeIndex; const el = i ? g.audioRefB.current : g.audioRefA.current; window.__player.actions.seek(Math.max(0, el.duration - ${CROSSFADE} - 4)); return true; })()`);
      }
      await waitFor(page, `window.__fades.length > ${before}`, (TONE_S + 10) * 1000);
      await sleep((CROSSFADE + 0.6) * 1000);
    }
    // Seeks (click-free dips) and manual skips, each logged on the audio clock.
    for (let k = 0; k < EVENTS; k++) {
      await sleep(1200);
      await page.evaluate(`(() => { const g = window.__audio; const i = g.engine.getSnapshot().activeIndex; const el = i ? g.audioRefB.current : g.audioRefA.current;
        const to = 1 + Math.random() * Math.max(1, Math.min(el.duration, 60) - ${CROSSFADE} - 4);
        window.__events.push({ kind: 'seek', t: g.ctx.currentTime }); window.__player.actions.seek(to); return true; })()`);
    }
    for (let k = 0; k < EVENTS; k++) {
      await sleep(1500);
      await page.evaluate(`(() => { window.__events.push({ kind: 'skip', t: window.__audio.ctx.currentTime }); document.querySelector('[aria-label="Piste suivante"]').click(); return true; })()`);
    }
    await sleep(1500);
    const rec = await page.evaluate(COLLECT);
    return { source, mode, visibility, ...rec };
  } finally {
    await browser.close();
    server.close();
  }
}

function report(r) {
  const x = decodePcm(r.pcm);
  const at = (t) => Math.round(t * SR) - r.first;
  console.log(`\n--- Chromium, ${r.source === 'tones' ? 'sine-tone tracks (440/660 Hz, -18 dBFS)' : 'catalog tracks'}, page ${r.mode} (visibilityState=${r.visibility}), ${(x.length / SR).toFixed(1)} s recorded`);
  const dev = [];
  const sil = [];
  const late = [];
  for (const f of r.fades) {
    const s = at(f.t);
    const d = fadeDeviation(x, s, f.crossfade);
    const silence = longestSilenceMs(x, s - Math.round(0.5 * SR), s + Math.round((f.crossfade + 0.5) * SR));
    const lateness = (f.crossfade + 0.1 - f.remaining) * 1000;
    dev.push(Math.abs(d.worstDb));
    sil.push(silence);
    late.push(lateness);
    console.log(`  fade @${fmt(f.t, 2)} s: loudness deviation ${fmt(d.worstDb, 3)} dB (steady ${fmt(d.refDb, 2)} dBFS), longest silence ${fmt(silence, 1)} ms, start lateness ${fmt(lateness, 1)} ms${f.hidden ? ' [hidden]' : ''}`);
  }
  // The tone's own largest step is the reference for what a click is.
  const steady = largestStep(x, Math.round(0.5 * SR), Math.round(2.5 * SR));
  const steps = { seek: [], skip: [] };
  for (const e of r.events) {
    const s = at(e.t);
    if (process.env.BENCH_DEBUG) console.log('   event', e.kind, fmt(e.t), 'frame', s, 'of', x.length, 'rms before/after dB', fmt(20*Math.log10(Math.sqrt(x.slice(s-4800,s).reduce((a,v)=>a+v*v,0)/4800)+1e-9)), fmt(20*Math.log10(Math.sqrt(x.slice(s+4800,s+9600).reduce((a,v)=>a+v*v,0)/4800)+1e-9)));
    steps[e.kind].push(largestStep(x, s - Math.round(0.01 * SR), s + Math.round(0.4 * SR)));
  }
  console.log(`  |loudness deviation| dB: ${stats(dev)}`);
  console.log(`  longest silence at a hand-over, ms: ${stats(sil)}`);
  console.log(`  fade start lateness vs remaining = crossfade + 0.1 s, ms: ${stats(late)}`);
  console.log(`  largest sample step, steady playback: ${fmt(steady, 4)}`);
  for (const k of ['seek', 'skip']) {
    const clicks = steps[k].filter((v) => v > 2 * Math.max(steady, 0.011)).length;
    console.log(`  largest sample step at a ${k}: ${stats(steps[k], 4)} → ${clicks} click(s) of ${steps[k].length} (step > 2× the steady maximum)`);
  }
}

for (const source of sources) {
  for (const mode of modes) {
    try {
      report(await run(source, mode));
    } catch (e) {
      console.log(`\n--- Chromium ${source} ${mode}: failed: ${e.message}`);
    }
  }
}
