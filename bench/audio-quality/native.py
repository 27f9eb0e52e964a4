#!/usr/bin/env python3
"""Hidden in the tray, side by side in one run: the host's native audio engine
and the page's Web Audio engine (the same binary started with
TUNEVARA_WEB_AUDIO=1), playing the app's own player over sine-tone tracks
(the tunevara_tones build: 12 s tracks alternating 660/440 Hz, 3 s crossfades).

For each path, recorded from the PulseAudio null sink (48 kHz): glitches
(clicks, and dropouts longer than 10 ms) per 10 minutes hidden; loudness
deviation across each crossfade; longest silence at a hand-over; fade-start
lateness against the track position; clicks at 30 seeks and 30 skips; CPU and
PSS of the host's process tree playing hidden. With --load, a CPU hog
(stress-ng --cpu 2) runs during the hidden part. Prints figures; asserts nothing.

  headless.sh --audio -- python3 native.py --binary build/host/tests/tunevara_tones [--minutes 10] [--load]
      [--paths native]   (one engine alone, to measure a change quickly)"""
import argparse
import math
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "host" / "tests" / "e2e"))
from audio_signal import RATE, Recorder, clicks, silences, tone_level  # noqa: E402
from harness import Env, WebDriver, wait_for  # noqa: E402
from host import stats  # noqa: E402  (the page-engine benchmark beside this file)

sys.path.insert(0, str(HERE.parent))
from proc_usage import IDLE_SETTLE_S, cpu_seconds, memory_kib, process_name, tree  # noqa: E402

TRACK_S = 12.0
CROSSFADE = 3.0
# Catalog ids whose tone-build tracks alternate 660 and 440 Hz.
PLAYLIST = [1, 2, 5, 3, 6, 4, 8, 7, 10, 9]

SEED = """
const [ids, crossfade] = arguments;
localStorage.setItem('tunevara:ai-disclosure-acknowledged-v1', 'true');
localStorage.setItem('tunevara:onboarded', JSON.stringify({businessType: 'restaurant', moods: ['chill'], completedAt: 1}));
localStorage.setItem('tunevara:player-tour-completed-v1', '1');
localStorage.setItem('tunevara:playlist-tour-completed-v1', '1');
localStorage.setItem('tunevara:settings', JSON.stringify({crossfadeDuration: crossfade}));
localStorage.setItem('tunevara:player', JSON.stringify({state: {currentTrack: {id: ids[0]}, playlist: ids.map((id) => ({id})),
  currentTrackIndex: 0, currentTime: 0, volume: 1}, version: 0}));
location.reload();
"""

PROBE = """
window.__TUNEVARA_PLAYER_PROBE__ = (p) => { window.__player = p; };
window.dispatchEvent(new Event('tunevara:probe'));
return !!window.__player;
"""


def usage(pids, seconds, split=None):
    """(% of one core, PSS in MB) of a process tree over `seconds`; with a dict as
    `split`, each process's own share is put in it under its name."""
    def threads():
        # The host's own threads one by one (GStreamer names its streaming threads after their pads).
        out = {}
        for p in pids:
            if not process_name(p).startswith("tunevara"):
                continue
            for t in Path(f"/proc/{p}/task").glob("*"):
                out[f"{p}/{t.name}"] = (process_name(p, t.name), cpu_seconds(p, t.name))
        return out

    a = {p: cpu_seconds(p) for p in pids}
    ta = threads() if split is not None else {}
    time.sleep(seconds)
    shares = {p: 100 * (cpu_seconds(p) - a[p]) / seconds for p in pids}
    if split is not None:
        for p, share in shares.items():
            name = process_name(p)
            split[name] = split.get(name, 0) + share
        for key, (name, after) in threads().items():
            if key in ta:
                split[f"  thread {name}"] = split.get(f"  thread {name}", 0) + 100 * (after - ta[key][1]) / seconds
    return sum(shares.values()), sum(memory_kib(p)[1] for p in pids) / 1024


def levels(x, start, end, step=0.05):
    """[(t, dB 440, dB 660)] in step-second windows."""
    out = []
    t = start
    while t + step <= end:
        block = x[int(t * RATE): int((t + step) * RATE)]
        out.append((t, tone_level(block, 440), tone_level(block, 660)))
        t += step
    return out


def analyse_programme(x, start, end):
    """Hand-overs found from the tones: loudness across each, silence, fade-start lateness."""
    lv = levels(x, start, end)
    power = lambda a, b: 10 * math.log10(10 ** (a / 10) + 10 ** (b / 10))  # noqa: E731
    steady = sorted(power(a, b) for _, a, b in lv)[len(lv) // 2]
    # Onset of each track: its tone crossing -30 dBFS while rising (about 0.48 s into a 3 s sine fade-in).
    onsets = []
    for i in range(1, len(lv)):
        for k, name in ((1, 440), (2, 660)):
            if lv[i][k] > -30 >= lv[i - 1][k] and (not onsets or lv[i][0] - onsets[-1][0] > 4):
                onsets.append((lv[i][0], name))
    fade_in_offset = (2 / math.pi) * math.asin(10 ** (-12 / 20)) * CROSSFADE  # -30 dBFS of a -18 dBFS tone
    late, dev = [], []
    for (t0, _), (t1, _) in zip(onsets, onsets[1:]):
        started = t1 - fade_in_offset
        prev_start = t0 - fade_in_offset
        late.append((started - prev_start - (TRACK_S - CROSSFADE)) * 1000)
        window = [power(a, b) for t, a, b in lv if started - 0.2 <= t <= started + CROSSFADE + 0.2]
        if window:
            dev.append(max(abs(v - steady) for v in window))
    return onsets, late, dev, steady


def run(binary, xwin, web_audio, minutes, load):
    env = Env(binary, xwin)
    extra = {"TUNEVARA_WEB_AUDIO": "1"} if web_audio else {}
    wd = WebDriver(env, extra_env=extra)
    hog = None
    out = {}
    try:
        wd.wait_loaded()
        wd.execute(SEED, PLAYLIST, CROSSFADE)
        time.sleep(1.5)
        wd.wait_loaded()
        wait_for(lambda: wd.execute("return !!document.querySelector('.play-btn')"), 30, "the player bar")
        wait_for(lambda: wd.execute(PROBE), 10, "the player probe")
        wd.execute("window.__player.controller.setState({repeat: 'all'});")
        pids = tree(wd.proc.pid)[1:]
        env.close_window()  # idle, hidden in the tray, once the page has settled after its start
        time.sleep(IDLE_SETTLE_S)
        idle_split = {}
        idle_cpu, idle_pss = usage(pids, 30, idle_split)
        # Its clock counts from the first recorded sample: the marks below (the end of the
        # hidden part, each seek and skip) then fall where their sound is in the file.
        rec = Recorder(env, env.root / "programme.raw", aligned=True)
        time.sleep(0.5)
        wd.execute("document.querySelector('.play-btn').click()")  # still hidden; the music plays
        time.sleep(2)
        hidden_from = rec.at()
        if load and shutil.which("stress-ng"):
            hog = subprocess.Popen(["stress-ng", "--cpu", "2", "--quiet"], stdout=subprocess.DEVNULL)
            env.procs.append(hog)
        time.sleep(max(0, minutes * 60 - 35))
        play_split = {}
        play_cpu, play_pss = usage(pids, 30, play_split)
        hidden_to = rec.at()
        if hog:
            hog.terminate()
            hog.wait(10)
        marks = {"seek": [], "skip": []}
        for kind, script in (("seek", "ops.seekTo(1 + Math.random() * 6)"), ("skip", "ops.playNext('manual')")):
            for _ in range(30):
                marks[kind].append(rec.at())
                wd.execute("const ops = window.__player.controller.getState().ops;" + script)
                time.sleep(1.2)
        x = rec.stop()
    finally:
        if hog and hog.poll() is None:
            hog.terminate()
        wd.quit()
        env.cleanup()
    hidden = (hidden_to - hidden_from) / 60
    glitch_clicks = clicks(x, hidden_from + 0.5, hidden_to)
    dropouts = silences(x, hidden_from + 0.5, hidden_to, longest=False)
    onsets, late, dev, steady = analyse_programme(x, hidden_from, hidden_to)
    # Where each click falls: which command (from 1) and how many ms after it (the sink plays
    # a few tenths of a second behind what is mixed).
    after = {kind: [f"#{i + 1} +{round((c - t) * 1000)} ms" for i, t in enumerate(ts) for c in clicks(x, t - 0.1, t + 1.1)]
             for kind, ts in marks.items()}
    seek_clicks, skip_clicks = len(after["seek"]), len(after["skip"])
    out.update(hidden_min=hidden, clicks=len(glitch_clicks), dropouts=dropouts, onsets=len(onsets), late=late,
               dev=dev, steady=steady, seek_clicks=seek_clicks, skip_clicks=skip_clicks, click_after=after,
               play_cpu=play_cpu,
               play_pss=play_pss, play_split=play_split, idle_cpu=idle_cpu, idle_pss=idle_pss, idle_split=idle_split,
               longest_gap=silences(x, hidden_from + 0.5, hidden_to) * 1000)
    return out


def where(found, shown=8):
    """The first few clicks' places, for a glance at which stage they come from."""
    return ", ".join(found[:shown]) + (f", … ({len(found) - shown} more)" if len(found) > shown else "") or "-"


def playbin_floor(tone_file, seconds=30):
    """CPU and PSS of gst-launch playbin on the same sink, the floor to compare with."""
    p = subprocess.Popen(["gst-launch-1.0", "-q", "playbin", f"uri=file://{tone_file}", "flags=0x2"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2)
        return usage([p.pid], min(seconds, 9))
    finally:
        p.terminate()
        p.wait(5)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--xwin", default=str(HERE.parent.parent / "build" / "host" / "tests" / "tv_xwin"))
    ap.add_argument("--minutes", type=float, default=float(os.environ.get("HIDDEN_MINUTES", "10")))
    ap.add_argument("--load", action="store_true", help="both cores busy (stress-ng --cpu 2) while hidden")
    ap.add_argument("--paths", default="native,webaudio", help="which engines to run, in order (native, webaudio)")
    ap.add_argument("--tone-file", default=str(HERE.parent.parent / "build" / "host" / "tests" / "tones-dist" /
                                               "audio" / "jazz_cafe.mp3"))
    opts = ap.parse_args()
    load = " with both cores busy (stress-ng --cpu 2)" if opts.load else " on a quiet machine"
    if opts.load and not shutil.which("stress-ng"):
        load = " (stress-ng missing: no load)"
    print(f"## Native audio vs Web Audio, hidden in the tray {opts.minutes:g} min{load}, sine tones, 3 s crossfades")
    paths = {"native": ("native (GStreamer in the host)", False), "webaudio": ("Web Audio (page)", True)}
    for label, web in (paths[name] for name in opts.paths.split(",")):
        r = run(opts.binary, opts.xwin, web, opts.minutes, opts.load)
        per10 = lambda n: 10 * n / max(r["hidden_min"], 1e-9)  # noqa: E731
        print(f"  [{label}] glitches hidden: {r['clicks']} clicks + {r['dropouts']} dropouts > 10 ms in"
              f" {r['hidden_min']:.1f} min = {per10(r['clicks'] + r['dropouts']):.1f} per 10 min")
        print(f"  [{label}] {len(r['dev'])} crossfades; loudness deviation across a fade, dB: {stats(r['dev'])}"
              f" (steady {r['steady']:.1f} dBFS)")
        print(f"  [{label}] longest silence while hidden: {r['longest_gap']:.0f} ms")
        print(f"  [{label}] fade-start lateness against the track position, ms: {stats(r['late'], 1)}")
        print(f"  [{label}] clicks at 30 seeks: {r['seek_clicks']}; at 30 skips: {r['skip_clicks']}"
              f" (seeks {where(r['click_after']['seek'])}; skips {where(r['click_after']['skip'])})")
        print(f"  [{label}] host process tree: playing hidden {r['play_cpu']:.1f} % of a core, PSS {r['play_pss']:.0f} MB;"
              f" idle in the tray {r['idle_cpu']:.2f} %, PSS {r['idle_pss']:.0f} MB")
        for when, split in (("playing hidden", r["play_split"]), ("idle in the tray", r["idle_split"])):
            parts = sorted(split.items(), key=lambda kv: -kv[1])
            print(f"  [{label}] {when}, by process: "
                  + ", ".join(f"{n} {v:.2f} %" for n, v in parts if not n.startswith("  ")))
            print(f"  [{label}] {when}, the host's threads above 0.05 %: "
                  + ", ".join(f"{n.strip()[7:]} {v:.2f} %" for n, v in parts if n.startswith("  ") and v > 0.05))
    if Path(opts.tone_file).exists():
        cpu, pss = playbin_floor(opts.tone_file)
        print(f"  [playbin floor] {cpu:.1f} % of a core, PSS {pss:.0f} MB")


if __name__ == "__main__":
    main()
