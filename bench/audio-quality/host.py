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
sys.path.insert(0, str(HERE.parent))
from harness import Env, WebDriver, wait_for  # noqa: E402
from proc_usage import tree  # noqa: E402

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
MONITOR = (HERE / "fade-starts.js").read_text() + """
const done = arguments[arguments.length - 1];
const t0 = Date.now();
(function wait() {
  const g = window.__audio;
  if (!g || !g.engine) { if (Date.now() - t0 > 20000) done(false); else setTimeout(wait, 100); return; }
  window.__fades = []; window.__events = [];
  watchFadeStarts(g, (outEl) => {
    window.__fades.push({wall: Date.now(), remaining: outEl.duration - outEl.currentTime, d: g.engine.crossfadeDuration,
      hidden: document.visibilityState === 'hidden'});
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
    from array import array
    data = Path(path).read_bytes()
    i = data.find(b"data")
    body = data[i + 8:] if i >= 0 else data[44:]
    a = array("h")
    a.frombytes(body[: len(body) // 2 * 2])
    return a


def stats(values, d=2):
    if not values:
        return "n=0"
    s = sorted(values)
    q = lambda p: s[min(len(s) - 1, int(p * len(s)))]  # noqa: E731
    return f"n={len(s)} min={s[0]:.{d}f} median={q(0.5):.{d}f} p95={q(0.95):.{d}f} max={s[-1]:.{d}f}"


def analyse(x, rec_start_ms, fades, events, hidden_from_ms, label):
    """Figures that do not depend on aligning page time with the recording to the
    millisecond: 50 ms loudness windows and sample steps over the whole programme,
    with a generous guard (±1.5 s) around each seek and skip, which dip on purpose."""
    full = 32767.0
    w = int(0.05 * SR)
    n = len(x)
    frame = lambda wall: int((wall - rec_start_ms) / 1000 * SR)  # noqa: E731
    guard = int(1.5 * SR)
    ev = sorted(frame(e["wall"]) for e in events)

    def near_event(i):
        return any(abs(i - e) < guard for e in ev)

    levels = []
    for i in range(0, n - w, w):
        s2 = 0
        for v in x[i:i + w]:
            s2 += v * v
        levels.append((i, math.sqrt(s2 / w) / full))
    sounding = [i for i, r in levels if r > 0.001]
    if not sounding:
        print(f"  [{label}] no sound recorded")
        return
    first, last = sounding[0], sounding[-1]
    body = [(i, r) for i, r in levels if first + SR <= i <= last - SR and not near_event(i)]
    med = sorted(r for _, r in body)[len(body) // 2] if body else 0
    hidden_at = frame(hidden_from_ms)
    for phase, sel in (("window shown", lambda i: i < hidden_at), ("hidden in the tray", lambda i: i >= hidden_at)):
        part = [(i, r) for i, r in body if sel(i)]
        if not part:
            continue
        dev = max(abs(20 * math.log10(max(r, 1e-9) / med)) for _, r in part)
        run = best = 0
        for i, r in part:
            run = run + 1 if r < 0.001 else 0
            best = max(best, run)
        steady = 0
        for i, _ in part[:: max(1, len(part) // 400)]:
            seg = x[i:i + w]
            steady = max(steady, max(abs(seg[k] - seg[k - 1]) for k in range(1, len(seg))))
        ph_fades = [f for f in fades if (f["wall"] >= hidden_from_ms) == (phase != "window shown")]
        late = [(f["d"] + 0.1 - f["remaining"]) * 1000 for f in ph_fades if isinstance(f.get("remaining"), (int, float))]
        print(f"  [{phase}] {len(ph_fades)} crossfades; largest loudness deviation from the steady level"
              f" ({20 * math.log10(max(med, 1e-9)):.1f} dBFS) outside seeks/skips: {dev:.2f} dB;"
              f" longest silence: {best * 50} ms (50 ms windows)")
        print(f"  [{phase}] fade start lateness vs remaining = crossfade + 0.1 s, ms: {stats(late, 1)}")
        print(f"  [{phase}] largest sample step in steady playback (sampled): {steady / full:.4f}")
    # Discontinuities anywhere in steady playback (output underruns show up here).
    lim = int(0.02 * full)
    glitches = 0
    last_g = -SR
    for k in range(first + SR, min(n, last - SR)):
        if abs(x[k] - x[k - 1]) > lim and k - last_g > SR // 100 and not near_event(k):
            glitches += 1
            last_g = k
    minutes = max(1e-9, (last - first) / SR / 60)
    print(f"  [{label}] discontinuities (sample step > 0.02) outside seeks/skips: {glitches} ({glitches / minutes:.1f} per minute)")
    for kind in ("seek", "skip"):
        steps = []
        for e in (e for e in events if e["kind"] == kind):
            c = frame(e["wall"])
            seg = x[max(1, c - guard): min(n, c + guard)]
            steps.append(max((abs(seg[k] - seg[k - 1]) for k in range(1, len(seg))), default=0) / full)
        if steps:
            print(f"  [window shown] largest sample step within ±1.5 s of a {kind}: {stats(steps, 4)}")


def open_seeded_player(env, crossfade):
    """A WebDriver session on the host whose player holds a ten-track list, probes installed."""
    wd = WebDriver(env)
    wd.wait_loaded()
    wd.execute(SEED, crossfade)
    time.sleep(1.5)
    wd.wait_loaded()
    # No document-start scripts over WebDriver: define the probes, then ask the app to announce.
    wait_for(lambda: wd.execute("return !!document.querySelector('.play-btn')"), 30, "the player bar")
    wd.execute(f"{PROBE} window.dispatchEvent(new Event('tunevara:probe')); return true;")
    return wd


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--xwin", default=str(HERE.parent.parent / "build" / "host" / "tests" / "tv_xwin"))
    ap.add_argument("--label", default="catalog tracks")
    ap.add_argument("--natural", action="store_true", help="short tracks: let fades come by themselves")
    ap.add_argument("--hidden-minutes", type=float, default=float(os.environ.get("HIDDEN_MINUTES", "11")))
    opts = ap.parse_args()
    env = Env(opts.binary, opts.xwin)
    wd = None
    rec = None
    try:
        wd = open_seeded_player(env, CROSSFADE)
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
        wait_for(lambda: wd.execute(f"{ACTIVE} return !el.paused && el.duration > 0 && el.currentTime > 0;"), 30,
                 "the first track playing")
        # Shown: two hand-overs near each track's end, then seeks and skips.
        for _ in range(3):
            n = wd.execute("return window.__fades.length")
            if not opts.natural:
                wd.execute(f"{ACTIVE} window.__player.actions.seek(Math.max(0, el.duration - {CROSSFADE} - 4)); return true;")
            wait_for(lambda: wd.execute("return window.__fades.length") > n, 30, "a crossfade")
            time.sleep(CROSSFADE + 1)
            wait_for(lambda: wd.execute(f"{ACTIVE} return el.duration > 0;"), 20, "the next track's length")
        for _ in range(5):
            time.sleep(1.5)
            wd.execute(f"{ACTIVE} window.__events.push({{kind: 'seek', wall: Date.now()}});"
                       " window.__player.actions.seek(1 + Math.random() * Math.max(1, Math.min(el.duration, 60) - 9)); return true;")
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
            if not opts.natural:
                wd.execute(f"{ACTIVE} if (el.duration > 0) window.__player.actions.seek(Math.max(0, el.duration - {CROSSFADE} - 8)); return true;")
            try:
                wait_for(lambda: wd.execute("return window.__fades.length") > n, 40, "a hidden crossfade")
            except Exception:  # noqa: BLE001
                print("  (no crossfade within 40 s while hidden:", wd.execute(f"{ACTIVE} return [document.visibilityState, el.paused, el.currentTime, el.duration, g.ctx.state]"), ")")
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
        analyse(x, rec_start, fades, events, hidden_from, opts.label)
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
