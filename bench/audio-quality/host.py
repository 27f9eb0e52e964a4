#!/usr/bin/env python3
"""Audio quality and CPU share of the player inside the real desktop host.

Runs inside scripts/headless.sh --audio (private X, D-Bus, PulseAudio null sink
at 48 kHz). Drives the host over WebKitWebDriver, records the null sink's
monitor with parecord, and prints: loudness deviation across each crossfade,
longest silence at each hand-over, largest sample step at skips and seeks,
lateness of each fade start (remaining = crossfade + 0.1 s), with the window
shown and then hidden in the tray (HIDDEN_MINUTES, default 11), and the CPU
share of the host's process tree while playing hidden. Asserts nothing.

  python3 host.py --binary build/host/tunevara [--label catalog]"""
import argparse
import math
import os
import struct
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "host" / "tests" / "e2e"))
from harness import Env, WebDriver, children_of, wait_for  # noqa: E402

SR = 48000
CROSSFADE = 3.0

SEED = """
const [crossfade] = arguments;
localStorage.setItem('tunevara:ai-disclosure-acknowledged-v1', 'true');
localStorage.setItem('tunevara:onboarded', JSON.stringify({businessType: 'restaurant', moods: ['chill'], completedAt: 1}));
localStorage.setItem('tunevara:player-tour-completed-v1', '1');
localStorage.setItem('tunevara:playlist-tour-completed-v1', '1');
localStorage.setItem('tunevara:settings', JSON.stringify({crossfadeDuration: crossfade}));
const ids = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10];
localStorage.setItem('tunevara:player', JSON.stringify({state: {currentTrack: {id: 1}, playlist: ids.map((id) => ({id})),
  currentTrackIndex: 0, currentTime: 0, volume: 1}, version: 0}));
sessionStorage.setItem('bench', '1');
location.reload();
"""

# Installed after the reload: a log of fade starts (wall clock) read from the engine.
MONITOR = """
const done = arguments[arguments.length - 1];
const t0 = Date.now();
(function wait() {
  const g = window.__audio;
  if (!g || !g.engine) { if (Date.now() - t0 > 20000) done(false); else setTimeout(wait, 100); return; }
  window.__fades = []; window.__events = [];
  let fading = false;
  g.engine.subscribe(() => {
    const s = g.engine.getSnapshot();
    if (s.crossfading && !fading) {
      const outEl = s.activeIndex === 0 ? g.audioRefB.current : g.audioRefA.current;
      const inEl = s.activeIndex === 0 ? g.audioRefA.current : g.audioRefB.current;
      if (inEl && !inEl.paused) {
        window.__fades.push({wall: Date.now(), remaining: outEl.duration - outEl.currentTime, d: g.engine.crossfadeDuration,
          hidden: document.visibilityState === 'hidden'});
        fading = true;
      }
    }
    if (!s.crossfading) fading = false;
  });
  window.__player.controller.setState({repeat: 'all'});
  done(true);
})();
"""

PROBE = """
window.__TUNEVARA_AUDIO_PROBE__ = (g) => { window.__audio = g; };
window.__TUNEVARA_PLAYER_PROBE__ = (p) => { window.__player = p; };
"""

ACTIVE = "const g = window.__audio; const i = g.engine.getSnapshot().activeIndex; const el = i ? g.audioRefB.current : g.audioRefA.current;"


def tree(pid):
    out = [pid]
    for c in children_of(pid):
        out.extend(tree(c))
    return out


def cpu_ticks(pids):
    per = {}
    for p in pids:
        try:
            stat = Path(f"/proc/{p}/stat").read_text()
            name = stat[stat.index("(") + 1:stat.rindex(")")]
            f = stat.rsplit(")", 1)[1].split()
            per[p] = (name, int(f[11]) + int(f[12]))
        except (OSError, ValueError, IndexError):
            pass
    return per


def cpu_share(pids, seconds):
    """Percent of one core used by each process (and in total) over `seconds`."""
    hz = os.sysconf("SC_CLK_TCK")
    a = cpu_ticks(pids)
    time.sleep(seconds)
    b = cpu_ticks(pids)
    rows = []
    for p, (name, t) in b.items():
        if p in a:
            rows.append((name, p, 100.0 * (t - a[p][1]) / hz / seconds))
    return sorted(rows, key=lambda r: -r[2])


def read_wav(path):
    data = Path(path).read_bytes()
    i = data.find(b"data")
    body = data[i + 8:] if i >= 0 else data[44:]
    n = len(body) // 2
    return [v / 32767 for v in struct.unpack(f"<{n}h", body[: n * 2])]


def rms(x, a, b):
    a, b = max(0, a), min(len(x), b)
    if b <= a:
        return 0.0
    return math.sqrt(sum(v * v for v in x[a:b]) / (b - a))


def db(v):
    return 20 * math.log10(max(v, 1e-9))


def stats(values, d=2):
    if not values:
        return "n=0"
    s = sorted(values)
    q = lambda p: s[min(len(s) - 1, int(p * len(s)))]  # noqa: E731
    return f"n={len(s)} min={s[0]:.{d}f} median={q(0.5):.{d}f} p95={q(0.95):.{d}f} max={s[-1]:.{d}f}"


def analyse(x, rec_start_ms, fades, events, label):
    frame = lambda wall: int((wall - rec_start_ms) / 1000 * SR)  # noqa: E731
    w = int(0.05 * SR)
    dev, sil, late = [], [], []
    for f in fades:
        s = frame(f["wall"])
        ref = rms(x, s - SR, s - w)
        worst = 0.0
        for i in range(s, s + int(f["d"] * SR), w):
            d = db(rms(x, i, i + w)) - db(ref)
            if abs(d) > abs(worst):
                worst = d
        run = best = 0
        for v in x[max(0, s - SR // 2): s + int((f["d"] + 0.5) * SR)]:
            run = run + 1 if abs(v) < 0.001 else 0
            best = max(best, run)
        dev.append(abs(worst))
        sil.append(best / SR * 1000)
        late.append((f["d"] + 0.1 - f["remaining"]) * 1000)
    print(f"  [{label}] |loudness deviation| across fades, dB: {stats(dev, 3)}")
    print(f"  [{label}] longest silence at a hand-over, ms: {stats(sil, 1)}")
    print(f"  [{label}] fade start lateness vs remaining = crossfade + 0.1 s, ms: {stats(late, 1)}")
    steady = max((abs(x[i] - x[i - 1]) for i in range(1, min(len(x), 2 * SR))), default=0)
    for kind in ("seek", "skip"):
        steps = []
        for e in (e for e in events if e["kind"] == kind):
            s = frame(e["wall"])
            seg = x[max(1, s - int(0.1 * SR)): s + int(0.6 * SR)]
            steps.append(max((abs(seg[i] - seg[i - 1]) for i in range(1, len(seg))), default=0))
        clicks = sum(1 for v in steps if v > 2 * max(steady, 0.011))
        if steps:
            print(f"  [{label}] largest sample step at a {kind}: {stats(steps, 4)} (steady {steady:.4f}) → {clicks} click(s) of {len(steps)}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--xwin", default=str(Path(__file__).resolve().parent / "tv_xwin"))
    ap.add_argument("--label", default="catalog tracks")
    ap.add_argument("--hidden-minutes", type=float, default=float(os.environ.get("HIDDEN_MINUTES", "11")))
    opts = ap.parse_args()
    env = Env(opts.binary, opts.xwin)
    wd = None
    rec = None
    try:
        wd = WebDriver(env)
        wd.wait_loaded()
        wd.execute(SEED, CROSSFADE)
        time.sleep(1.5)
        wd.wait_loaded()
        # No document-start scripts over WebDriver: define the probes, then ask the app to announce.
        wait_for(lambda: wd.execute("return !!document.querySelector('.play-btn')"), 30, "the player bar")
        wd.execute(f"{PROBE} window.dispatchEvent(new Event('tunevara:probe')); return true;")
        host_pids = tree(wd.proc.pid)[1:]
        wav = env.root / "monitor.wav"
        rec = subprocess.Popen(["parecord", "--device=tunevara_null.monitor", "--rate=48000", "--channels=1",
                                "--format=s16le", "--file-format=wav", str(wav)], env=env.env)
        rec_start = time.time() * 1000
        ok = wd.execute_async(MONITOR, timeout=30)
        if not ok:
            print("  the page exposed no audio graph (probe missing)")
            return
        wd.execute("document.querySelector('.play-btn').click(); return true;")
        # Shown: two hand-overs near each track's end, then seeks and skips.
        for _ in range(3):
            n = wd.execute("return window.__fades.length")
            wd.execute(f"{ACTIVE} window.__player.actions.seek(Math.max(0, el.duration - {CROSSFADE} - 4)); return true;")
            wait_for(lambda: wd.execute("return window.__fades.length") > n, 30, "a crossfade")
            time.sleep(CROSSFADE + 1)
        for _ in range(5):
            time.sleep(1.5)
            wd.execute(f"{ACTIVE} window.__events.push({{kind: 'seek', wall: Date.now()}});"
                       " window.__player.actions.seek(5 + Math.random() * 40); return true;")
        for _ in range(5):
            time.sleep(2)
            wd.execute("window.__events.push({kind: 'skip', wall: Date.now()});"
                       " document.querySelector('[aria-label=\"Piste suivante\"]').click(); return true;")
        time.sleep(2)
        # Hidden in the tray: the window closes to the tray and the music goes on.
        env.close_window()
        hidden_from = time.time() * 1000
        end = time.time() + opts.hidden_minutes * 60
        cpu_rows = None
        while time.time() < end:
            n = wd.execute("return window.__fades.length")
            wd.execute(f"{ACTIVE} window.__player.actions.seek(Math.max(0, el.duration - {CROSSFADE} - 8)); return true;")
            try:
                wait_for(lambda: wd.execute("return window.__fades.length") > n, 40, "a hidden crossfade")
            except Exception:  # noqa: BLE001
                pass
            if cpu_rows is None and time.time() > end - opts.hidden_minutes * 60 + 60:
                cpu_rows = cpu_share(host_pids, 30)
            time.sleep(CROSSFADE + 1)
        if cpu_rows is None:
            cpu_rows = cpu_share(host_pids, 30)
        fades = wd.execute("return window.__fades")
        events = wd.execute("return window.__events")
        rec.terminate()
        rec.wait(10)
        x = read_wav(wav)
        print(f"\n--- Desktop host, {opts.label}: {len(x) / SR:.1f} s recorded from the null sink's monitor,"
              f" hidden in the tray for {opts.hidden_minutes:.0f} min")
        shown = [f for f in fades if f["wall"] < hidden_from]
        hidden = [f for f in fades if f["wall"] >= hidden_from]
        analyse(x, rec_start, shown, events, "window shown")
        analyse(x, rec_start, hidden, [], "hidden in the tray")
        total = sum(r[2] for r in cpu_rows)
        print(f"  CPU share of the host's process tree while playing hidden: {total:.1f} % of one core")
        for name, pid, pct in cpu_rows:
            if pct >= 0.1:
                print(f"    {name} ({pid}): {pct:.1f} %")
    finally:
        if rec and rec.poll() is None:
            rec.terminate()
        if wd:
            wd.quit()
        env.cleanup()


if __name__ == "__main__":
    main()
