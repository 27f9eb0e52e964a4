#!/usr/bin/env python3
"""A week of hand-overs in the real desktop host, hidden in the tray.

Runs inside scripts/headless.sh --audio. Drives the host over WebKitWebDriver:
a ten-track list on repeat, 0.5 s fades, and each new track moved to just
before its end once it has played a moment, so a hand-over comes every second
or two. A 12-hour shop day is about 200 tracks; SOAK_HANDOVERS (default 1400)
is the week. Prints, every simulated day: hand-overs, RSS and PSS of the host's
process tree, its CPU share since the last row, the size of local storage, and
the silence watchdog's incidents; then stalls and the growth per day. Asserts
nothing.

  python3 bench/soak/host.py --binary build/host/tunevara"""
import argparse
import json
import os
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "host" / "tests" / "e2e"))
sys.path.insert(0, str(HERE.parent / "audio-quality"))
from harness import Env  # noqa: E402
from host import cpu_ticks, open_seeded_player, tree  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")
CROSSFADE = 0.5
TRACKS_PER_DAY = 200
# How long each track plays before it is moved to its end, and how close to the end.
HOLD_MS = 400
LEAD_S = CROSSFADE + 0.1 + 0.4

DRIVER = (HERE.parent / "audio-quality" / "fade-starts.js").read_text() + f"""
const done = arguments[arguments.length - 1];
const t0 = Date.now();
(function wait() {{
  const g = window.__audio;
  if (!g || !g.engine) {{ if (Date.now() - t0 > 20000) done(false); else setTimeout(wait, 100); return; }}
  const w = window.__soak = {{ fades: 0, completes: 0, changes: 0, lastChange: Date.now(), stalls: 0 }};
  const active = () => (g.engine.getSnapshot().activeIndex ? g.audioRefB.current : g.audioRefA.current);
  // Each new track, once it has played a moment, is moved to just before its end
  // (again a little later while its length is not yet known).
  const toEnd = (tries = 10) => setTimeout(() => {{
    const el = active();
    if (el && el.duration > {LEAD_S} + 1) window.__player.actions.seek(el.duration - {LEAD_S});
    else if (tries > 0) toEnd(tries - 1);
  }}, {HOLD_MS});
  watchFadeStarts(g, () => {{ w.fades++; }});
  g.engine.onCrossfadeComplete(() => {{ w.completes++; }});
  let current = window.__player.player.getState().currentTrack?.id;
  window.__player.player.subscribe((st) => {{
    const id = st.currentTrack?.id;
    if (id === current) return;
    current = id; w.changes++; w.lastChange = Date.now(); toEnd();
  }});
  // A stall: the track has not changed for 15 s. Count it and move the track to its end again.
  setInterval(() => {{ if (Date.now() - w.lastChange > 15000) {{ w.stalls++; w.lastChange = Date.now(); toEnd(); }} }}, 1000);
  window.__player.controller.setState({{ repeat: 'all' }});
  document.querySelector('.play-btn').click();
  toEnd();
  done(true);
}})();
"""

STORAGE = """
let total = 0; const keys = {};
for (let i = 0; i < localStorage.length; i++) {
  const k = localStorage.key(i); const n = (localStorage.getItem(k) || '').length;
  total += n; keys[k] = n;
}
let incidents = [];
try { incidents = JSON.parse(localStorage.getItem('tunevara:silence-incidents-v1') || '[]'); } catch (e) {}
return { total, keys, incidents };
"""


def memory_kib(pids):
    rss = pss = 0
    for pid in pids:
        try:
            for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                if line.startswith("Rss:"):
                    rss += int(line.split()[1])
                elif line.startswith("Pss:"):
                    pss += int(line.split()[1])
        except OSError:
            pass
    return rss, pss


def total_ticks(pids):
    return sum(t for _, t in cpu_ticks(pids).values())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--xwin", default=str(HERE.parent.parent / "build" / "host" / "tests" / "tv_xwin"))
    ap.add_argument("--handovers", type=int, default=int(os.environ.get("SOAK_HANDOVERS", "1400")))
    ap.add_argument("--limit-minutes", type=float, default=60)
    opts = ap.parse_args()
    env = Env(opts.binary, opts.xwin)
    wd = None
    try:
        wd = open_seeded_player(env, CROSSFADE)
        if not wd.execute_async(DRIVER, timeout=30):
            print("  the page exposed no audio graph (probe missing)")
            return
        env.close_window()  # hidden in the tray; the music goes on
        host_pids = lambda: tree(wd.proc.pid)[1:]  # noqa: E731
        time.sleep(5)
        t0 = time.monotonic()
        rss0, pss0 = memory_kib(host_pids())
        store0 = wd.execute(STORAGE)
        print(f"soak (desktop host, hidden in the tray): {opts.handovers} hand-overs, {CROSSFADE} s fades,"
              f" {TRACKS_PER_DAY} per simulated day, {os.cpu_count()} cores")
        print(f"  {'day':>4} {'hand-overs':>10} {'min':>6} {'RSS MB':>8} {'PSS MB':>8} {'CPU %':>6} {'storage B':>10} {'incidents':>9}")
        print(f"  {0:>4} {0:>10} {0:>6.1f} {rss0 / 1024:>8.1f} {pss0 / 1024:>8.1f} {'':>6} {store0['total']:>10} {len(store0['incidents']):>9}")
        last_t, last_ticks = time.monotonic(), total_ticks(host_pids())
        day = 0
        rows = []
        while True:
            s = wd.execute("return { ...window.__soak }")
            if s["changes"] >= (day + 1) * TRACKS_PER_DAY or s["changes"] >= opts.handovers:
                day += 1
                now = time.monotonic()
                pids = host_pids()
                used = total_ticks(pids)
                cpu = 100.0 * (used - last_ticks) / CLK_TCK / (now - last_t)
                last_t, last_ticks = now, used
                rss, pss = memory_kib(pids)
                store = wd.execute(STORAGE)
                rows.append((day, s["changes"], rss, pss, store["total"]))
                print(f"  {day:>4} {s['changes']:>10} {(now - t0) / 60:>6.1f} {rss / 1024:>8.1f} {pss / 1024:>8.1f}"
                      f" {cpu:>6.1f} {store['total']:>10} {len(store['incidents']):>9}", flush=True)
                if s["changes"] >= opts.handovers:
                    break
            if time.monotonic() - t0 > opts.limit_minutes * 60:
                print(f"  stopped after {opts.limit_minutes:.0f} min: {s['changes']} hand-overs")
                break
            time.sleep(1)
        s = wd.execute("return { ...window.__soak }")
        store = wd.execute(STORAGE)
        minutes = (time.monotonic() - t0) / 60
        days = max(1e-9, s["changes"] / TRACKS_PER_DAY)
        rss1, pss1 = (rows[-1][2], rows[-1][3]) if rows else memory_kib(host_pids())
        print(f"  {s['changes']} hand-overs ({days:.1f} simulated days) in {minutes:.1f} min: {s['fades']} crossfades,"
              f" {max(0, s['changes'] - s['fades'])} at a track's end without a fade; stalls (no new track for 15 s): {s['stalls']}")
        print(f"  growth per simulated day: RSS {(rss1 - rss0) / 1024 / days:+.2f} MB, PSS {(pss1 - pss0) / 1024 / days:+.2f} MB;"
              f" storage {store0['total']} -> {store['total']} bytes")
        print("  storage by key: " + json.dumps({k: v for k, v in sorted(store["keys"].items()) if v > 200}))
        print(f"  watchdog incidents: {len(store['incidents'])}")
        for i in store["incidents"][:10]:
            print(f"    {i['cause']} on {i['trackTitle'] or '?'}: {i['repair']} after {i['silenceSec']} s")
    finally:
        if wd:
            wd.quit()
        env.cleanup()


if __name__ == "__main__":
    main()
