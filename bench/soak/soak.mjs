// Accelerated all-day run of the player in Chromium: short tracks and short
// fades, hundreds of hand-overs. Prints the memory of the browser's process
// tree at start and end, the stored values' sizes, and every failed hand-over
// (a fade that did not come, or a silence at the seam). Asserts nothing.
//   node soak.mjs <dist>      (SOAK_HANDOVERS, default 240; SOAK_MODE sequential|smart)
import { WATCH_FADE_STARTS, launchChromium, openPage, seedScript, serve, toneFile, treeRssKb } from '../audio-quality/lib.mjs';

const dist = process.argv[2] ?? '/tmp/tv-bench-dist';
const HANDOVERS = Number(process.env.SOAK_HANDOVERS ?? 240);
const MODE = process.env.SOAK_MODE ?? 'sequential';
const TRACK_S = 2.5;
const CROSSFADE = 0.5;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const freqs = [330, 392, 440, 494, 523, 587, 659, 698, 784, 880, 988];
const names = ['jazz_cafe', 'lounge_dinner', 'bossa_nova', 'zen_spa', 'chill_soft', 'pop_shopping', 'elegant_lounge', 'electro_workout', 'deep_house', 'urban', 'the_trip'];
const fileOf = Object.fromEntries(names.map((n, i) => [`${n}.mp3`, toneFile(freqs[i], TRACK_S)]));

const MONITOR = `(async () => {
  for (let i = 0; i < 200 && !(window.__audio && window.__audio.engine && window.__audio.ctx); i++) await new Promise(r => setTimeout(r, 50));
  const g = window.__audio, ctx = g.ctx;
  const code = "class M extends AudioWorkletProcessor { process(inp) { const ch = inp[0] && inp[0][0]; let s = 0; if (ch) for (let i = 0; i < ch.length; i++) s += ch[i]*ch[i]; this.port.postMessage(ch ? Math.sqrt(s / ch.length) : 0); return true; } } registerProcessor('m', M);";
  await ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
  const m = new AudioWorkletNode(ctx, 'm', { numberOfInputs: 1, numberOfOutputs: 0, channelCount: 1, channelCountMode: 'explicit' });
  g.analyserRef.current.connect(m);
  const w = window.__soak = { fades: 0, completes: 0, silences: [], run: 0, lastFade: Date.now(), stalls: 0, startedAt: Date.now() };
  m.port.onmessage = (e) => {
    if (!window.__player.player.getState().isPlaying) { w.run = 0; return; }
    if (!w.heard) { w.heard = e.data >= 0.001; return; } // from the first sound on
    if (e.data < 0.001) w.run++; else { if (w.run > 10) w.silences.push(Math.round(w.run * 128 / 48)); w.run = 0; }
  };
  w.late = 0; w.over = 0; w.worstLateMs = 0;
  ${WATCH_FADE_STARTS}
  watchFadeStarts(g, (outEl) => {
    w.fades++; w.lastFade = Date.now();
    const rem = outEl.duration - outEl.currentTime;
    const late = (${CROSSFADE} + 0.1 - rem) * 1000;
    w.worstLateMs = Math.max(w.worstLateMs, Math.round(late));
    if (rem < ${CROSSFADE}) w.late++;
    if (!(rem > 0.02) || outEl.ended) w.over++;
  });
  g.engine.onCrossfadeComplete(() => { w.completes++; });
  setInterval(() => { if (Date.now() - w.lastFade > ${(TRACK_S + 4) * 1000}) { w.stalls++; w.lastFade = Date.now(); } }, 500);
  return true;
})()`;

const HEAP = `(async () => { if (window.gc) { window.gc(); await new Promise(r => setTimeout(r, 200)); window.gc(); } return performance.memory ? Math.round(performance.memory.usedJSHeapSize / 1024) : -1; })()`;
const SIZES = `(() => { const o = {}; let total = 0; for (let i = 0; i < localStorage.length; i++) { const k = localStorage.key(i); const n = (localStorage.getItem(k) || '').length; total += n; if (k.startsWith('tunevara:')) o[k] = n; } o.total = total; o.playlist = window.__player.player.getState().playlist.length; return o; })()`;

const { server, port } = await serve(dist, (name) => fileOf[name] ?? fileOf['jazz_cafe.mp3']);
const browser = await launchChromium({ extraArgs: ['--js-flags=--expose-gc', '--enable-precise-memory-info'] });
try {
  const page = await openPage(browser, `http://127.0.0.1:${port}/`, [
    seedScript({ trackIds: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11], crossfade: CROSSFADE }),
  ]);
  for (let i = 0; i < 200 && !(await page.evaluate(`!!document.querySelector('.play-btn')`)); i++) await sleep(100);
  await page.evaluate(MONITOR);
  await page.evaluate(`window.__player.controller.setState({ mode: '${MODE}', repeat: 'all' }), document.querySelector('.play-btn').click(), true`);
  await sleep(3000);
  const heap0 = await page.evaluate(HEAP);
  const rss0 = treeRssKb(browser.proc.pid);
  const sizes0 = await page.evaluate(SIZES);
  const t0 = Date.now();
  let last = 0;
  for (;;) {
    const s = await page.evaluate('({ ...window.__soak })');
    if (s.fades >= HANDOVERS) break;
    if (Date.now() - t0 > HANDOVERS * (TRACK_S + 3) * 1000) {
      console.log('  stopped waiting: too slow');
      break;
    }
    if (s.fades - last >= 50) {
      last = s.fades;
      console.log(`  ${s.fades} hand-overs, RSS ${Math.round(treeRssKb(browser.proc.pid) / 1024)} MB`);
    }
    await sleep(1000);
  }
  await sleep(2000);
  const s = await page.evaluate('({ ...window.__soak })');
  const heap1 = await page.evaluate(HEAP);
  const rss1 = treeRssKb(browser.proc.pid);
  const sizes1 = await page.evaluate(SIZES);
  const minutes = (Date.now() - t0) / 60000;
  console.log(`\n--- Soak in Chromium (${MODE}, repeat all, ${TRACK_S} s tracks, ${CROSSFADE} s fades): ${s.fades} hand-overs in ${minutes.toFixed(1)} min`);
  console.log(`  RSS of the browser's process tree: start ${(rss0 / 1024).toFixed(1)} MB, end ${(rss1 / 1024).toFixed(1)} MB (${((rss1 - rss0) / 1024).toFixed(1)} MB)`);
  console.log(`  page JS heap after GC: start ${(heap0 / 1024).toFixed(1)} MB, end ${(heap1 / 1024).toFixed(1)} MB`);
  console.log(`  stored values (characters) at start: ${JSON.stringify(sizes0)}`);
  console.log(`  stored values (characters) at end:   ${JSON.stringify(sizes1)}`);
  console.log(`  fades started ${s.fades}, hand-overs completed ${s.completes}`);
  console.log(`  fade starts later than the margin allows (less than the crossfade left): ${s.late}; worst lateness ${s.worstLateMs} ms; outgoing track already over at the start: ${s.over}`);
  console.log(`  failed hand-overs: ${s.stalls} stall(s) (no fade for ${TRACK_S + 4} s), ${s.silences.length} silence(s) over 27 ms at a seam${s.silences.length ? ` (${s.silences.join(', ')} ms)` : ''}`);
} finally {
  await browser.close();
  server.close();
}
