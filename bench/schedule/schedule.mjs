// A simulated week of an armed schedule in Chromium with the page hidden (another
// tab in front). The page's clock runs SCHEDULE_SPEED times faster than the wall
// clock: Date is shifted and scaled, and timers of 10 s or more are shortened by
// the same factor (the player's own short timers keep their pace). Prints, for
// every slot start the grid calls for, how late the player switched (simulated
// time), the slots missed, the share of sampled minutes in filled hours where the
// right playlist was playing, and beside it the anchor: a bare timer chained to
// every full hour in the same page. Asserts nothing.
//   node schedule.mjs <dist>   (SCHEDULE_SPEED, default 600; SCHEDULE_DAYS, default 7;
//                              SCHEDULE_START, default Monday 2026-03-23 05:30 Paris:
//                              the week in which the clocks go forward)
import { acceleratedClockScript, catalogTones, launchChromium, openPage, seedScript, serve, stats } from '../audio-quality/lib.mjs';

const dist = process.argv[2] ?? '/tmp/tv-bench-dist';
const SPEED = Number(process.env.SCHEDULE_SPEED ?? 600);
const DAYS = Number(process.env.SCHEDULE_DAYS ?? 7);
const START = Date.parse(process.env.SCHEDULE_START ?? '2026-03-23T05:30:00+01:00');
const RECHECK_S = 30;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Tracks of each playlist in catalog order (what the engine hands the player).
const TRACKS = { 'morning-coffee': '1,3,5', 'soir-elegance': '2,5,7', 'zen-wellness': '4,5,11', movement: '8,9,10' };
const hours = (from, to, id) => Object.fromEntries(Array.from({ length: to - from + 1 }, (_, i) => [`${String(from + i).padStart(2, '0')}:00`, id]));
// Weekdays: mornings, a gap at 15:00, the evening; the weekend has its own grid.
const WEEKDAYS = { ...hours(6, 10, 'morning-coffee'), ...hours(11, 14, 'zen-wellness'), ...hours(16, 18, 'movement'), ...hours(19, 23, 'soir-elegance') };
const WEEKEND = { ...hours(8, 12, 'zen-wellness'), ...hours(13, 13, 'movement'), ...hours(14, 22, 'morning-coffee'), ...hours(23, 23, 'zen-wellness') };
const SCHEDULE = {
  _v: 1,
  engineState: 'armed',
  lastLaunchedAt: START,
  sets: [
    { id: 'week', days: [0, 1, 2, 3, 4], grid: WEEKDAYS, createdAt: START, updatedAt: START },
    { id: 'weekend', days: [5, 6], grid: WEEKEND, createdAt: START, updatedAt: START },
  ],
};

/** Local (TZ of this process, the browser's too) day number Monday = 0 and hour. */
const dayOf = (d) => (d.getDay() + 6) % 7;
const gridOf = (d) => (dayOf(d) <= 4 ? WEEKDAYS : WEEKEND);
const keyOf = (d) => `${String(d.getHours()).padStart(2, '0')}:00`;

/** The starts the grid calls for: [slot start ms, playlist id]. */
function expectedStarts(from, to) {
  const out = [];
  let last = null;
  let day = '';
  for (let t = new Date(from); t.getTime() < to; ) {
    const next = new Date(t.getFullYear(), t.getMonth(), t.getDate(), t.getHours() + 1);
    const hourStart = new Date(t.getFullYear(), t.getMonth(), t.getDate(), t.getHours()).getTime();
    if (t.toDateString() !== day) {
      day = t.toDateString();
      last = null;
    }
    const id = gridOf(t)[keyOf(t)];
    if (id && id !== last && hourStart >= from) {
      out.push([hourStart, id]);
      last = id;
    }
    t = next;
  }
  return out;
}

const CLOCK = acceleratedClockScript({ speed: SPEED, start: START });

const RECORD = `(() => {
  const store = window.__player.player;
  const sig = (s) => s.playlist.map((t) => t.id).join(',');
  const w = window.__bench = { changes: [], samples: [], anchor: [], hidden: 0, visible: 0 };
  let last = sig(store.getState());
  store.subscribe((s) => {
    const now = sig(s);
    if (now !== last) { last = now; w.changes.push([Date.now(), now]); }
  });
  // Samples every second of wall time (SPEED simulated seconds).
  window.__real.setInterval(() => {
    const s = store.getState();
    const deck = [...document.querySelectorAll('audio')].find((a) => !a.paused);
    w.samples.push([Date.now(), sig(s), s.isPlaying && !!deck]);
    if (document.visibilityState === 'hidden') w.hidden++; else w.visible++;
  }, 1000);
  // The anchor: a bare timer to every next full hour of the same clock.
  const arm = () => {
    const now = new Date();
    const next = new Date(now.getFullYear(), now.getMonth(), now.getDate(), now.getHours() + 1);
    setTimeout(() => { w.anchor.push(Date.now() - next.getTime()); arm(); }, next.getTime() - now.getTime());
  };
  arm();
  window.__player.controller.setState({ repeat: 'all' });
  return true;
})()`;

const { server, port } = await serve(dist, catalogTones(20));
const browser = await launchChromium();
try {
  const seed = `(() => { if (!sessionStorage.getItem('bench-schedule')) { sessionStorage.setItem('bench-schedule', '1'); localStorage.setItem('tunevara:schedule-v1', ${JSON.stringify(JSON.stringify(SCHEDULE))}); } })();`;
  const page = await openPage(browser, `http://127.0.0.1:${port}/`, [CLOCK, seedScript({ trackIds: [6], crossfade: 2 }), seed]);
  for (let i = 0; i < 200 && !(await page.evaluate('!!(window.__player && window.__player.player)')); i++) await sleep(100);
  await page.evaluate(RECORD);
  // Another tab in front: the app's page is hidden for the whole run.
  const front = await browser.send('Target.createTarget', { url: 'about:blank' });
  await browser.send('Target.activateTarget', { targetId: front.targetId });
  const simEnd = START + DAYS * 86400_000;
  const realMs = ((simEnd - START) / SPEED) | 0;
  console.log(`  simulating ${DAYS} day(s) at ×${SPEED} (${(realMs / 60000).toFixed(1)} min of wall time; 1 ms of wall time = ${(SPEED / 1000).toFixed(2)} s simulated)`);
  const t0 = Date.now();
  while (Date.now() - t0 < realMs + 2000) {
    await sleep(15000);
    const n = await page.evaluate('window.__bench.changes.length');
    process.stdout.write(`  … ${((Date.now() - t0) / realMs * 100).toFixed(0)} %, ${n} switches\n`);
  }
  const b = await page.evaluate('({ ...window.__bench })');

  const expected = expectedStarts(START, simEnd);
  const late = [];
  const missed = [];
  for (const [slot, id] of expected) {
    const hit = b.changes.find(([t, sig]) => t >= slot && t < slot + 3600_000 && sig === TRACKS[id]);
    if (hit) late.push((hit[0] - slot) / 1000);
    else {
      const next = b.changes.find(([t, sig]) => t >= slot && sig === TRACKS[id]);
      missed.push(`${new Date(slot).toString().slice(0, 21)} ${id}${next ? ` (switched ${((next[0] - slot) / 60000).toFixed(0)} min late)` : ''}`);
    }
  }
  let filled = 0;
  let right = 0;
  for (const [t, sig, sounding] of b.samples) {
    if (t < START || t >= simEnd) continue;
    const id = gridOf(new Date(t))[keyOf(new Date(t))];
    if (!id) continue;
    filled++;
    if (sig === TRACKS[id] && sounding) right++;
  }
  const anchorLate = b.anchor.map((ms) => ms / 1000);
  console.log(`\n--- Schedule over ${DAYS} simulated day(s) from ${new Date(START).toString().slice(0, 24)} (${process.env.TZ}), page hidden ${b.hidden}/${b.hidden + b.visible} samples`);
  console.log(`  slot starts the grid calls for: ${expected.length}; missed: ${missed.length}${missed.length ? ` (${missed.slice(0, 5).join('; ')}${missed.length > 5 ? ' …' : ''})` : ''}`);
  console.log(`  lateness of the switches, simulated s: ${stats(late)}; within the ${RECHECK_S} s re-check: ${late.filter((s) => s <= RECHECK_S).length}/${late.length}`);
  console.log(`  anchor (a bare timer to each full hour, same page), simulated s: ${stats(anchorLate)}`);
  console.log(`  right playlist playing in filled hours: ${filled ? ((right / filled) * 100).toFixed(1) : '-'} % of ${filled} samples`);
  console.log(`  switches seen: ${b.changes.length} (starts expected ${expected.length})`);
} finally {
  await browser.close();
  server.close();
}
