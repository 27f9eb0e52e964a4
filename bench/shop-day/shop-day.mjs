// One opening day of a shop, 08:00–22:00, in Chromium with the page hidden
// (another tab in front) and the page's clock accelerated (SHOPDAY_SPEED, default
// ×240: a simulated hour lasts 15 s). The grid mixes short and long playlists,
// empty hours and hours in smart mode (the service unreachable). At noon a screen
// fails (its code cannot be fetched); at 14:30 the app starts again with malformed
// stored values (a number as the accent colour, a null among the user playlists).
// Chromium never loads media in a tab that is in the background before it has
// sounded once (the desktop host has no such rule), so at each start the app's tab
// stays in front until its first sound (or one simulated hour), then goes behind.
// Tracks are 3 s tones, so a playlist that ends would end within its hour.
//
// The output (level of the master node, read by an AudioWorklet) is sampled about
// every 100 ms of wall time. Per simulated hour it prints the seconds of music the
// grid asks for and the seconds heard (simulated seconds: wall × speed), and every
// silence longer than 2 s of audio (about 8 simulated minutes) with its cause.
// Asserts nothing.
//   node shop-day.mjs <dist>   (SHOPDAY_SPEED, default 240; SHOPDAY_FAULTS=0: no injected faults)
import { acceleratedClockScript, catalogTones, launchChromium, openPage, seedScript, serve } from '../audio-quality/lib.mjs';

const dist = process.argv[2] ?? '/tmp/tv-bench-dist';
const SPEED = Number(process.env.SHOPDAY_SPEED ?? 240);
const FAULTS = process.env.SHOPDAY_FAULTS !== '0';
const TRACK_S = 3;
const MIN_SILENCE_S = 2;
/** Sound at the start of a silent hour that is the fade-out (0.5 s at this crossfade) and the hour's switch: 1 s of audio. */
const FADE_ALLOWANCE_S = 1;
const HOUR = 3_600_000;
const DAY = '2026-12-14'; // a Monday
const at = (hhmm) => new Date(`${DAY}T${hhmm}:00`).getTime(); // local time (TZ of this process, the browser's too)
const START = at('07:59');
const END = at('22:00');
const NOON_FAILURE = at('12:00') + 60_000;
const RESTART = at('14:30');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Short (one track) and long (all eleven) playlists of the shop's own, and catalog ones.
const USER_PLAYLISTS = [
  { id: 'court', name: 'Court', description: '', cover: null, trackIds: [6], createdAt: 1 },
  { id: 'longue', name: 'Toute la journée', description: '', cover: null, trackIds: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11], createdAt: 1 },
];
const GRID = {
  '08:00': 'court',
  '09:00': 'zen-wellness',
  // 10:00 empty
  '11:00': 'longue',
  '12:00': 'longue',
  // 13:00 empty
  '14:00': 'movement', // 14:00–17:00 in smart mode; the app starts again at 14:30
  '15:00': 'movement',
  '16:00': 'soir-elegance',
  // 17:00 empty
  '18:00': 'morning-coffee',
  '19:00': 'morning-coffee',
  '20:00': 'zen-wellness',
  '21:00': 'court',
};
const MODE_CHANGES = [
  [at('14:00') - 30_000, 'smart'],
  [at('17:00'), 'sequential'],
];
const hourKey = (t) => `${String(new Date(t).getHours()).padStart(2, '0')}:00`;
const gridSilent = (t) => !GRID[hourKey(t)];
const clock = (t) => new Date(t).toTimeString().slice(0, 8);

const SEED = `(() => {
  if (sessionStorage.getItem('shop-day-seeded')) return;
  sessionStorage.setItem('shop-day-seeded', '1');
  localStorage.setItem('tunevara:user-playlists', ${JSON.stringify(JSON.stringify(USER_PLAYLISTS))});
  localStorage.setItem('tunevara:schedule-v1', ${JSON.stringify(JSON.stringify({ _v: 1, engineState: 'armed', lastLaunchedAt: START, sets: [{ id: 'day', days: [0, 1, 2, 3, 4, 5, 6], grid: GRID, createdAt: 1, updatedAt: 1 }] }))});
})();`;

// On every document: the output level from the master node, and a sampler that
// logs (simulated time, wall ms, audible, cause of a silence) for the bench to drain.
const MONITOR = `(() => {
  const R = window.__real, w = window.__shop = { log: [], level: 0, levelAt: 0 };
  const attach = (g, tries = 0) => {
    if (!g.ctx || !g.analyserRef || !g.analyserRef.current) { if (tries < 400) R.setTimeout(() => attach(g, tries + 1), 50); return; }
    const code = "class M extends AudioWorkletProcessor { process(inp) { const ch = inp[0] && inp[0][0]; let p = 0; if (ch) for (let i = 0; i < ch.length; i++) p = Math.max(p, Math.abs(ch[i])); this.port.postMessage(p); return true; } } registerProcessor('shop-level', M);";
    g.ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([code], { type: 'text/javascript' }))).then(() => {
      const m = new AudioWorkletNode(g.ctx, 'shop-level', { numberOfInputs: 1, numberOfOutputs: 0, channelCount: 1, channelCountMode: 'explicit' });
      m.port.onmessage = (e) => { w.level = e.data; w.levelAt = R.Date.now(); };
      g.analyserRef.current.connect(m);
    }).catch(() => {});
  };
  const probe = window.__TUNEVARA_AUDIO_PROBE__;
  window.__TUNEVARA_AUDIO_PROBE__ = (g) => { if (probe) probe(g); attach(g); };
  let last = R.Date.now();
  R.setInterval(() => {
    const now = R.Date.now(), dt = now - last;
    last = now;
    const audible = now - w.levelAt < 300 && w.level >= 0.001;
    let cause = '';
    if (!audible) {
      const p = window.__player && window.__player.player.getState();
      if ((document.body.textContent || '').includes('Oups, une erreur est survenue')) cause = 'error screen: the player is not mounted';
      else if (!document.querySelector('audio[data-deck]')) cause = 'no player decks';
      else if (p && !p.isPlaying) cause = 'player paused';
      else cause = 'player playing, output silent';
    }
    w.log.push([new Date().getTime(), dt, audible ? 1 : 0, cause]);
  }, 100);
})();`;

const DRAIN = `(() => { const w = window.__shop; if (!w) return []; const l = w.log; w.log = []; return l; })()`;

const { server, port } = await serve(dist, catalogTones(TRACK_S));
// The desktop host keeps a hidden page's timers at their pace; Chromium would align
// them to 1 s (four simulated minutes at ×240) and, after five minutes, to one a minute.
const browser = await launchChromium({ extraArgs: ['--disable-background-timer-throttling', '--disable-features=IntensiveWakeUpThrottling'] });
const samples = [];
const notes = [];
const pageErrors = new Map();
browser.on((msg) => {
  const text =
    msg.method === 'Runtime.exceptionThrown'
      ? msg.params.exceptionDetails.exception?.description ?? msg.params.exceptionDetails.text
      : msg.method === 'Runtime.consoleAPICalled' && msg.params.type === 'error'
        ? msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ')
        : null;
  if (text) {
    const key = String(text).split('\n')[0].slice(0, 160);
    pageErrors.set(key, (pageErrors.get(key) ?? 0) + 1);
  }
});
try {
  const anchor = Date.now() + 3000; // the simulated day starts 3 s from now, and keeps going across the restart
  const page = await openPage(browser, `http://127.0.0.1:${port}/`, [
    acceleratedClockScript({ speed: SPEED, start: START, anchor, realNow: true }),
    seedScript({ trackIds: [1], crossfade: 0.5 }),
    SEED,
    MONITOR,
  ]);
  let front = null;
  const simNow = () => START + (Date.now() - anchor) * SPEED;
  /** The app's tab in front until it sounds (at most one simulated hour), then another tab in front of it. */
  const hideAfterFirstSound = async () => {
    if (front) await browser.send('Target.closeTarget', { targetId: front.targetId }).catch(() => {});
    await browser.send('Target.activateTarget', { targetId: page.targetId });
    const until = Date.now() + HOUR / SPEED;
    while (Date.now() < until && !(await page.evaluate('!!(window.__shop && window.__shop.level >= 0.001)').catch(() => false))) await sleep(100);
    front = await browser.send('Target.createTarget', { url: 'about:blank' });
    await browser.send('Target.activateTarget', { targetId: front.targetId });
    notes.push(`${clock(simNow())} the app's tab went behind another one (it was in front since its start)`);
  };
  await hideAfterFirstSound();
  const realMs = (END - START) / SPEED;
  console.log(`  simulating ${DAY} ${clock(START)}–${clock(END)} at ×${SPEED} (${(realMs / 60000).toFixed(1)} min of wall time), page hidden, faults ${FAULTS ? 'injected' : 'off'}`);
  const drain = async () => {
    try {
      samples.push(...(await page.evaluate(DRAIN)));
    } catch {
      /* navigating */
    }
  };

  let noonDone = false;
  let restartDone = false;
  const modes = [...MODE_CHANGES];
  let progress = 0;
  while (simNow() < END) {
    await sleep(500);
    await drain();
    const t = simNow();
    while (modes.length && t >= modes[0][0]) {
      const [, mode] = modes.shift();
      const ok = await page.evaluate(`(() => { if (!window.__player) return false; window.__player.controller.setState({ mode: '${mode}' }); return true; })()`).catch(() => false);
      notes.push(`${clock(t)} the player's mode set to ${mode}${ok ? '' : ' (failed: no player)'}`);
    }
    if (FAULTS && !noonDone && t >= NOON_FAILURE) {
      noonDone = true;
      // The settings screen's code cannot be fetched, and someone opens that screen.
      await page.send('Fetch.enable', { patterns: [{ urlPattern: '*SettingsView-*.js' }] });
      browser.on((msg) => {
        if (msg.method === 'Fetch.requestPaused' && msg.sessionId === page.sessionId) {
          browser.send('Fetch.failRequest', { requestId: msg.params.requestId, errorReason: 'ConnectionFailed' }, page.sessionId).catch(() => {});
        }
      });
      await page.evaluate(`history.pushState({}, '', '/settings'), dispatchEvent(new PopStateEvent('popstate')), true`);
      notes.push(`${clock(t)} the settings screen opened; its code fails to load`);
    }
    if (!restartDone && t >= RESTART) {
      restartDone = true;
      if (FAULTS) {
        await page.send('Fetch.disable').catch(() => {});
        await page.evaluate(`(() => {
          const s = JSON.parse(localStorage.getItem('tunevara:settings') || '{}');
          localStorage.setItem('tunevara:settings', JSON.stringify({ ...s, accentColor: 42 }));
          const l = JSON.parse(localStorage.getItem('tunevara:user-playlists') || '[]');
          localStorage.setItem('tunevara:user-playlists', JSON.stringify([...l, null]));
          return true;
        })()`);
      }
      await page.navigate(`http://127.0.0.1:${port}/`);
      notes.push(`${clock(t)} the app started again${FAULTS ? ' with a number as the accent colour and a null among the user playlists' : ''}`);
      await hideAfterFirstSound();
    }
    const pct = Math.floor(((t - START) / (END - START)) * 4);
    if (pct > progress) {
      progress = pct;
      const state = await page
        .evaluate(`(() => { const p = window.__player && window.__player.player.getState(); return p ? { playing: p.isPlaying, track: p.currentTrack && p.currentTrack.id, visibility: document.visibilityState } : 'no player'; })()`)
        .catch((e) => e.message);
      console.log(`  … ${clock(t)} ${JSON.stringify(state)}`);
    }
  }
  await drain();
} finally {
  await browser.close();
  server.close();
}

// ---- figures ----------------------------------------------------------------
const hours = new Map();
for (let h = new Date(at('08:00')).getHours(); h < new Date(END).getHours(); h++) {
  hours.set(`${String(h).padStart(2, '0')}:00`, { expected: GRID[`${String(h).padStart(2, '0')}:00`] ? 3600 : 0, heard: 0, silentUnexpected: 0, soundInSilence: 0, covered: 0 });
}
for (const [t, dt, audible] of samples) {
  const row = hours.get(hourKey(t));
  if (!row) continue;
  const simS = (dt * SPEED) / 1000;
  row.covered += simS;
  if (audible) row.heard += simS;
  if (gridSilent(t)) {
    if (audible) row.soundInSilence += simS;
  } else if (!audible) row.silentUnexpected += simS;
}
console.log(`\n--- Shop day ${DAY} ${clock(at('08:00'))}–${clock(END)}, ×${SPEED}, ${TRACK_S} s tracks, faults ${FAULTS ? 'injected' : 'off'} (simulated seconds)`);
console.log('  hour   grid                expected   heard   unexpected silence   sound in a silent hour');
let totalExpected = 0;
let totalHeard = 0;
let totalUnexpected = 0;
let totalWrongSound = 0;
for (const [key, row] of hours) {
  totalExpected += row.expected;
  totalHeard += row.heard;
  totalUnexpected += row.silentUnexpected;
  totalWrongSound += row.soundInSilence;
  const grid = (GRID[key] ?? 'Silence').padEnd(18);
  console.log(`  ${key}  ${grid} ${String(row.expected).padStart(8)} ${row.heard.toFixed(0).padStart(7)} ${row.silentUnexpected.toFixed(0).padStart(20)} ${row.soundInSilence.toFixed(0).padStart(24)}`);
}
console.log(`  total: expected ${totalExpected} s, heard ${totalHeard.toFixed(0)} s, unexpected silence ${totalUnexpected.toFixed(0)} s, sound in silent hours ${totalWrongSound.toFixed(0)} s`);
const silentHours = [...hours].filter(([, r]) => r.expected === 0);
console.log(`  hours the grid calls silent: ${silentHours.length}, silent in fact (no sound beyond the fade-out, ${FADE_ALLOWANCE_S * SPEED} simulated s): ${silentHours.filter(([, r]) => r.soundInSilence <= FADE_ALLOWANCE_S * SPEED).length}`);

// Silences: runs of inaudible samples longer than MIN_SILENCE_S of audio (wall time).
const runs = [];
let run = null;
for (const [t, dt, audible, cause] of samples) {
  if (audible) {
    if (run) runs.push(run);
    run = null;
    continue;
  }
  if (!run) run = { from: t, to: t, wallMs: 0, causes: new Map(), expectedMs: 0 };
  run.to = t;
  run.wallMs += dt;
  if (gridSilent(t)) run.expectedMs += dt;
  run.causes.set(cause, (run.causes.get(cause) ?? 0) + dt);
}
if (run) runs.push(run);
const long = runs.filter((r) => r.wallMs > MIN_SILENCE_S * 1000 && r.to >= at('08:00'));
console.log(`  silences longer than ${MIN_SILENCE_S} s of audio (${((MIN_SILENCE_S * SPEED) / 60).toFixed(0)} simulated min): ${long.length}`);
for (const r of long) {
  const cause = [...r.causes].sort((a, b) => b[1] - a[1])[0][0];
  const share = r.expectedMs / r.wallMs;
  const why = share > 0.9 ? 'the grid calls the hour silent' : cause + (share > 0 ? ` (${(share * 100).toFixed(0)} % in silent hours)` : '');
  console.log(`    ${clock(r.from)}–${clock(r.to)} (${((r.wallMs * SPEED) / 60000).toFixed(1)} simulated min, ${(r.wallMs / 1000).toFixed(1)} s of audio): ${why}`);
}
console.log('  events:');
for (const n of notes) console.log(`    ${n}`);
console.log(`  page errors (console and uncaught), distinct: ${pageErrors.size}`);
for (const [text, n] of [...pageErrors].slice(0, 8)) console.log(`    ×${n} ${text}`);
