#!/usr/bin/env python3
"""Resource use of the desktop host, beside what a browser-engine build and a
native player would cost. Prints figures; asserts nothing.

Run inside a headless session with audio:
  scripts/headless.sh --audio -- python3 bench/host-resources/run.py \
      --binary build/host/tunevara --dist web/dist

Measured for each of the three:
  - cold start: process launch to the page's load event (host and Chromium);
  - idle: PSS/RSS of the whole process tree and its CPU share over a window,
    the host hidden in the tray (login start), Chromium showing the page in --app mode,
    once the page has settled after its start (30 s);
  - playing: the same while the app's own player plays the catalog (its engine:
    in the host the native GStreamer engine, and beside it the same host with
    TUNEVARA_WEB_AUDIO=1, whose page plays through Web Audio; in Chromium, Web Audio);
  - GStreamer's playbin playing the same track natively: the floor, alone and
    beside each host run in the same window (this machine's speed drifts).
"""
import argparse
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "host" / "tests" / "e2e"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from harness import Env, WebDriver, children_of, end_pid, wait_for  # noqa: E402
from proc_usage import IDLE_SETTLE_S, cpu_seconds, memory_kib, process_name, tree  # noqa: E402


def measure(root, seconds, beside=None):
    """CPU share (% of one core) and peak memory of the tree under `root`; with `beside`,
    that process's CPU share over the same window too."""
    start_pids = tree(root)
    t0 = time.monotonic()
    cpu0 = {p: cpu_seconds(p) for p in start_pids + ([beside] if beside else [])}
    peak_rss = peak_pss = 0
    while time.monotonic() - t0 < seconds:
        rss = pss = 0
        for p in tree(root):
            r, s = memory_kib(p)
            rss += r
            pss += s
        peak_rss, peak_pss = max(peak_rss, rss), max(peak_pss, pss)
        time.sleep(0.5)
    pids = tree(root)
    elapsed = time.monotonic() - t0
    share = lambda p: 100.0 * (cpu_seconds(p) - cpu0.get(p, 0)) / elapsed  # noqa: E731
    by_process = {}
    for p in pids:
        name = process_name(p)
        by_process[name] = by_process.get(name, 0) + share(p)
    out = {"cpu_pct": sum(by_process.values()), "pss_mib": peak_pss / 1024, "rss_mib": peak_rss / 1024,
           "processes": len(pids), "by_process": by_process}
    if beside:
        out["beside_cpu_pct"] = share(beside)
    return out


# The app's own player on the catalog's first tracks, started from its play button.
SEED_PLAYER = """
localStorage.setItem('tunevara:ai-disclosure-acknowledged-v1', 'true');
localStorage.setItem('tunevara:onboarded', JSON.stringify({businessType: 'restaurant', moods: ['chill'], completedAt: 1}));
localStorage.setItem('tunevara:player-tour-completed-v1', '1');
localStorage.setItem('tunevara:playlist-tour-completed-v1', '1');
const ids = [1, 2, 3, 4, 5];
localStorage.setItem('tunevara:player', JSON.stringify({state: {currentTrack: {id: 1}, playlist: ids.map((id) => ({id})),
  currentTrackIndex: 0, currentTime: 0, volume: 1}, version: 0}));
location.reload();
"""
PLAY_APP_PLAYER = """
const done = arguments[arguments.length - 1];
const t0 = Date.now();
(function wait() {
  const btn = document.querySelector('.play-btn');
  if (!btn) { if (Date.now() - t0 > 30000) done('no player bar'); else setTimeout(wait, 100); return; }
  if (!(btn.getAttribute('aria-label') || '').startsWith('Mettre en pause')) btn.click();
  setTimeout(() => done((btn.getAttribute('aria-label') || '').startsWith('Mettre en pause') ? 'playing' : 'not playing'), 1500);
})();
"""
LOAD_TIME = "return performance.timeOrigin + performance.timing.loadEventEnd - performance.timing.navigationStart"


def load_event_epoch_ms(driver):
    wait_for(lambda: driver.execute("return performance.timing.loadEventEnd > 0"), 60, "the load event")
    return driver.execute(LOAD_TIME)


def idle_then_playing(driver, root, window, before_idle=None, floor_track=None):
    """Measures the tree under `root` idle, then while the app's player plays; ends the driver.
    With `floor_track`, playbin plays it in the same window: the machine's speed drifts by
    a factor of two over a run here, and a floor measured beside the app shares its state."""
    driver.execute(SEED_PLAYER)
    time.sleep(2)
    wait_for(lambda: driver.execute("return document.readyState") == "complete", 60, "the reload")
    if before_idle:
        before_idle()
    time.sleep(IDLE_SETTLE_S)
    idle = measure(root, window)
    state = driver.execute_async(PLAY_APP_PLAYER)
    floor = start_playbin(floor_track) if floor_track else None
    time.sleep(2)
    try:
        playing = measure(root, window, beside=floor.pid if floor else None)
    finally:
        if floor:
            end_pid(floor.pid)
    playing["state"] = state
    driver.quit()
    return idle, playing


def bench_host(opts, window, web_audio=False, floor_track=None):
    env = Env(opts.binary, None)
    try:
        t0 = time.time() * 1000
        wd = WebDriver(env, extra_env={"TUNEVARA_WEB_AUDIO": "1"} if web_audio else None)
        cold = load_event_epoch_ms(wd) - t0
        host_pid = children_of(wd.proc.pid)[0]
        # The tray case: the window hidden, as a login start leaves it.
        return (cold, *idle_then_playing(wd, host_pid, window, lambda: wd.invoke("plugin:window|hide"), floor_track))
    finally:
        env.cleanup()


class ChromeDriver(WebDriver):
    """chromedriver with Chromium showing `url` in --app mode."""

    def __init__(self, url, profile):
        caps = {"capabilities": {"alwaysMatch": {"goog:chromeOptions": {
            "binary": "/usr/bin/chromium",
            "args": [f"--app={url}", f"--user-data-dir={profile}", "--no-first-run", "--no-default-browser-check",
                     "--autoplay-policy=no-user-gesture-required", "--password-store=basic"]
            + (["--no-sandbox"] if os.geteuid() == 0 else []),
        }}}}
        self._start("chromedriver", caps)


def serve_dist(dist):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=str(dist))
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd


def bench_chromium(opts, track, window):
    httpd = serve_dist(Path(opts.dist))
    profile = tempfile.mkdtemp(prefix="tunevara-bench-chromium-")
    url = f"http://127.0.0.1:{httpd.server_address[1]}/"
    try:
        t0 = time.time() * 1000
        cd = ChromeDriver(url, profile)
        cold = load_event_epoch_ms(cd) - t0
        browser = children_of(cd.proc.pid)[0]
        return (cold, *idle_then_playing(cd, browser, window))
    finally:
        httpd.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def start_playbin(track):
    return subprocess.Popen(["gst-launch-1.0", "-q", "playbin", f"uri=file://{track.resolve()}"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def bench_gstreamer(track, window):
    proc = start_playbin(track)
    try:
        time.sleep(2)
        return measure(proc.pid, window)
    finally:
        end_pid(proc.pid)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/host/tunevara")
    parser.add_argument("--dist", default="web/dist")
    parser.add_argument("--window", type=float, default=40.0, help="seconds of each measurement")
    opts = parser.parse_args()
    tracks = sorted(Path(opts.dist, "audio").glob("*.mp3"))
    if not tracks:
        sys.exit(f"no track under {opts.dist}/audio")
    track = tracks[0]
    print(f"host-resources: track {track.name}, {opts.window:.0f} s per measurement, {os.cpu_count()} cores")

    # The floor just before the host: the machine's state drifts over a run.
    g_play = bench_gstreamer(track, opts.window)
    h_cold, h_idle, h_play = bench_host(opts, opts.window, floor_track=track)
    _, w_idle, w_play = bench_host(opts, opts.window, web_audio=True, floor_track=track)
    c_cold, c_idle, c_play = bench_chromium(opts, track, opts.window)

    def row(name, m):
        extra = f"  ({m['state']})" if "state" in m and m["state"] != "playing" else ""
        split = ""
        if m["processes"] > 1 and m["processes"] <= 4:
            split = "  (" + ", ".join(f"{n} {v:.2f}" for n, v in sorted(m["by_process"].items(), key=lambda kv: -kv[1])) + ")"
        return (f"  {name:<34} PSS {m['pss_mib']:7.1f} MiB  RSS {m['rss_mib']:7.1f} MiB  "
                f"CPU {m['cpu_pct']:5.2f} %  {m['processes']:2d} proc{extra}{split}")

    print("cold start to the page's load event:")
    print(f"  host (WebKitGTK)                   {h_cold:7.0f} ms")
    print(f"  Chromium --app                     {c_cold:7.0f} ms   ratio host/Chromium {h_cold / c_cold:5.2f}")
    print("idle:")
    print(row("host hidden in the tray", h_idle))
    print(row("host, Web Audio page, in the tray", w_idle))
    print(row("Chromium --app showing the page", c_idle))
    print("playing one track:")
    print(row("host hidden, native engine", h_play))
    print(row("host hidden, Web Audio page", w_play))
    print(row("Chromium --app (page plays)", c_play))
    print(row("gst-launch-1.0 playbin (floor)", g_play))
    for name, m in (("native engine", h_play), ("Web Audio page", w_play)):
        print(f"  playbin in the same window as the host's {name}: CPU {m['beside_cpu_pct']:5.2f} %"
              f"   host/playbin {m['cpu_pct'] / max(m['beside_cpu_pct'], 1e-9):5.2f}")
    print("ratios (PSS / CPU):")
    print(f"  idle     host/Chromium  {h_idle['pss_mib'] / c_idle['pss_mib']:5.2f} / "
          f"{h_idle['cpu_pct'] / max(c_idle['cpu_pct'], 0.01):5.2f}")
    print(f"  playing  host/Chromium  {h_play['pss_mib'] / c_play['pss_mib']:5.2f} / "
          f"{h_play['cpu_pct'] / max(c_play['cpu_pct'], 0.01):5.2f}")
    print(f"  playing  host/GStreamer {h_play['pss_mib'] / g_play['pss_mib']:5.2f} / "
          f"{h_play['cpu_pct'] / max(g_play['cpu_pct'], 0.01):5.2f}")
    print(f"  playing  host Web Audio/GStreamer {w_play['pss_mib'] / g_play['pss_mib']:5.2f} / "
          f"{w_play['cpu_pct'] / max(g_play['cpu_pct'], 0.01):5.2f}")
    print(f"  playing  Chromium/GStreamer {c_play['pss_mib'] / g_play['pss_mib']:5.2f} / "
          f"{c_play['cpu_pct'] / max(g_play['cpu_pct'], 0.01):5.2f}")


if __name__ == "__main__":
    main()
