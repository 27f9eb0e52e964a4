#!/usr/bin/env python3
"""A shop day on the real desktop host, hidden in the tray, with the session's
sound server restarted every simulated hour.

Runs inside scripts/headless.sh (without --audio: it runs its own PulseAudio
with the null sink, so it can stop and start it). A ten-track list of the
catalog plays on repeat; every RESTART_EVERY seconds (default 45, one shop
hour) the server stops for OUTAGE seconds (default 3) and starts again. Prints,
per event: the track and its position before, the host's view after, how long
after the server's return the null sink sounds again (and the silence in all),
and whether the same track came back at the same place. Then a summary against
the goals (back within 3 s of the return, same track and place, no event that
leaves silence). Asserts nothing.

  python3 bench/shop-day-host/sound_server.py --binary build/host/tunevara"""
import argparse
import math
import os
import struct
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "host" / "tests" / "e2e"))
sys.path.insert(0, str(HERE.parent / "audio-quality"))
from audio_signal import RATE, Recorder  # noqa: E402
from harness import Env, wait_for  # noqa: E402
from host import open_seeded_player  # noqa: E402
from native_audio import state  # noqa: E402
from pulse_server import PulseServer  # noqa: E402

CROSSFADE = 3.0
FLOOR_DB = -50.0  # a 10 ms window quieter than this is silence
NO_SOUND_AFTER = 60.0  # s after the server's return: the event left silence


def active(wd):
    s = state(wd)
    return s, s["decks"][s["active"]]


def first_sound(path, since_s):
    """Seconds into the recording of the first 10 ms window above the floor after `since_s` (None: none yet)."""
    data = path.read_bytes() if path.exists() else b""
    n = len(data) // 2
    floor = 32768 * 10 ** (FLOOR_DB / 20)
    window = RATE // 100
    for i in range(int(since_s * RATE), n - window, window):
        block = struct.unpack_from(f"<{window}h", data, i * 2)
        if math.sqrt(sum(x * x for x in block) / window) >= floor:
            return i / RATE
    return None


def one_event(env, wd, pulse, outage, number):
    s, deck = active(wd)
    before = {"address": deck["address"], "position": deck["position"], "playing": deck["state"] == "playing"}
    pulse.stop()
    t_stop = time.monotonic()
    time.sleep(outage)
    pulse.start()
    t_back = time.monotonic()
    rec = Recorder(env, env.root / f"event-{number}.raw", aligned=True)
    # Recording starts a moment after the server: that moment counts as silence too.
    offset = time.monotonic() - t_back - rec.at()
    sound_at = None
    try:
        deadline = time.monotonic() + NO_SOUND_AFTER
        while time.monotonic() < deadline and sound_at is None:
            time.sleep(0.1)
            sound_at = first_sound(rec.path, 0.0)
        s, deck = active(wd)
    finally:
        rec.stop()
    after = {"address": deck["address"], "position": deck["position"], "lost": s["output"]["lost"]}
    back = None if sound_at is None else max(0.0, sound_at + offset)
    return {
        "before": before,
        "after": after,
        "away": t_back - t_stop,
        "back": back,
        "same_track": after["address"] == before["address"],
        "same_place": after["address"] == before["address"] and abs(after["position"] - before["position"]) < 1.5,
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--xwin", default=str(HERE.parent.parent / "build" / "host" / "tests" / "tv_xwin"))
    ap.add_argument("--restarts", type=int, default=int(os.environ.get("SERVER_RESTARTS", "6")))
    ap.add_argument("--every", type=float, default=float(os.environ.get("RESTART_EVERY", "45")),
                    help="seconds between restarts (one simulated shop hour)")
    ap.add_argument("--outage", type=float, default=float(os.environ.get("OUTAGE", "3")))
    opts = ap.parse_args()
    env = Env(opts.binary, opts.xwin)
    pulse = PulseServer(env)
    wd = None
    try:
        pulse.start()
        wd = open_seeded_player(env, CROSSFADE)
        wd.execute("window.__player.controller.setState({repeat: 'all'}); document.querySelector('.play-btn').click();")
        wait_for(lambda: active(wd)[1]["state"] == "playing" and active(wd)[1]["position"] > 1, 30, "the first track")
        env.close_window()  # hidden in the tray; the music goes on
        print(f"shop day (desktop host, hidden in the tray): the sound server stops for {opts.outage:.0f} s every"
              f" {opts.every:.0f} s (one simulated hour), {opts.restarts} times; catalog tracks, {CROSSFADE:.0f} s fades")
        print(f"  {'event':>5} {'track before':<26} {'at':>7} {'after':>7} {'away':>6} {'back after return':>18}"
              f" {'silence':>8}  same track")
        rows = []
        for n in range(1, opts.restarts + 1):
            time.sleep(max(0.0, opts.every - opts.outage))
            r = one_event(env, wd, pulse, opts.outage, n)
            rows.append(r)
            b, a = r["before"], r["after"]
            back = "never" if r["back"] is None else f"{r['back']:.2f} s"
            silence = "-" if r["back"] is None else f"{r['away'] + r['back']:.2f} s"
            print(f"  {n:>5} {Path(b['address']).name:<26} {b['position']:>6.1f}s {a['position']:>6.1f}s"
                  f" {r['away']:>5.1f}s {back:>18} {silence:>8}  {'yes' if r['same_track'] else 'no: ' + Path(a['address']).name}")
        backs = [r["back"] for r in rows if r["back"] is not None]
        silent = sum(1 for r in rows if r["back"] is None)
        within = sum(1 for b in backs if b <= 3.0)
        same = sum(1 for r in rows if r["same_track"])
        place = sum(1 for r in rows if r["same_place"])
        print(f"  back within 3 s of the server's return: {within}/{len(rows)}"
              f" (median {sorted(backs)[len(backs) // 2]:.2f} s, max {max(backs):.2f} s)" if backs else
              f"  back within 3 s of the server's return: 0/{len(rows)}")
        print(f"  same track afterwards: {same}/{len(rows)}, at the same place (±1.5 s): {place}/{len(rows)};"
              f" events that left silence: {silent}")
    finally:
        if wd:
            wd.quit()
        env.cleanup()


if __name__ == "__main__":
    main()
