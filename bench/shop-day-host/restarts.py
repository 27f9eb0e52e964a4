#!/usr/bin/env python3
"""A shop day's restarts in the real desktop host, hidden in the tray, music on:
an update restart (the page's own check finds a release on a local update server,
installs it, the host restarts into it), three quick launches by hand while it
runs, then a quit and a start at login. Prints per event the seconds of silence
on the PulseAudio null sink and whether the same track came back (from the page's
stored player, read on disk). Goals: an update restart silent at most 10 s; no
event that leaves silence. Asserts nothing.

Runs inside scripts/headless.sh --audio:
  scripts/headless.sh --audio -- python3 bench/shop-day-host/restarts.py --binary build/host/tests/tunevara_e2e
(the test build: it trusts the fixtures' update key)"""
import argparse
import os
import shutil
import signal
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
E2E = HERE.parent.parent / "host" / "tests" / "e2e"
sys.path.insert(0, str(E2E))
sys.path.insert(0, str(HERE.parent))
from audio_signal import RATE, Recorder, silences  # noqa: E402
from harness import Env, Failure, WebDriver, children_of, wait_for  # noqa: E402
from proc_usage import tree  # noqa: E402
from run import UpdateServer  # noqa: E402
from update_restart import PLAYING, SEED, TRACK, release_with, stored_player  # noqa: E402

SETTLE_S = 30  # how long an event may take to bring the music back


def music_back(env, track, position, deadline_s):
    """Waits until the stored player moves on past `position`; True when it plays the same `track`."""
    deadline = time.monotonic() + deadline_s
    while time.monotonic() < deadline:
        s = stored_player(env)
        if s and s.get("currentTime", 0) > position + 1:
            return (s.get("currentTrack") or {}).get("id") == track, s
        time.sleep(0.5)
    return None, stored_player(env)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--xwin", default=str(HERE.parent.parent / "build" / "host" / "tests" / "tv_xwin"))
    opts = ap.parse_args()
    env = Env(opts.binary, opts.xwin)
    server = UpdateServer()
    wd = rec = None
    events = []  # (name, start s, end s, same track)
    try:
        installed = env.root / "app" / "tunevara"
        installed.parent.mkdir()
        shutil.copy2(env.binary, installed)
        # The new version: the real host, started as an installed copy (no test flag).
        release_with(env, server, f"#!/bin/sh\nexec '{Path(env.binary).resolve()}'\n".encode() + b"#" + b"x" * 100000)
        endpoint = f"http://127.0.0.1:{server.port}/v1/{{{{target}}}}/{{{{arch}}}}/{{{{current_version}}}}"
        wd = WebDriver(env, binary=installed, extra_env={"TUNEVARA_TEST_UPDATE_ENDPOINT": endpoint})
        wd.wait_loaded()
        wd.execute(SEED, TRACK, 5.0)
        time.sleep(1)
        wd.wait_loaded()
        wait_for(lambda: wd.execute("return !!document.querySelector('.play-btn')"), 30, "the player bar")
        wd.execute("document.querySelector('.play-btn').click()")
        wait_for(lambda: wd.execute_async(PLAYING), 20, "the music playing")
        env.close_window()
        rec = Recorder(env, env.root / "sink.raw", aligned=True)
        print(f"restarts of the desktop host, hidden in the tray ({RATE} Hz null sink)")

        # 1. The update restart: the page's check runs 30 s after its start.
        wait_for(lambda: "Restarting into the installed update" in env.log_text(), 120, "the update restart")
        start = rec.at()
        at = stored_player(env) or {}
        same, _ = music_back(env, TRACK, at.get("currentTime", 0), SETTLE_S)
        events.append(("update restart", start, rec.at(), same))
        time.sleep(3)

        # 2. Three quick launches by hand while it runs: each hands over to the running copy.
        host = children_of(wd.proc.pid)[0]
        for i in range(3):
            start = rec.at()
            before = stored_player(env) or {}
            env.launch().wait(30)
            same, _ = music_back(env, before.get("currentTrack", {}).get("id"), before.get("currentTime", 0), SETTLE_S)
            events.append((f"quick launch {i + 1}", start, rec.at(), same))

        # 3. Quit (as the tray's "Quitter"), then the PC starts it at login.
        before = stored_player(env) or {}
        start = rec.at()
        family = tree(host)  # the host and its web processes
        os.kill(host, signal.SIGTERM)
        wait_for(lambda: not any(Path(f"/proc/{p}").exists() and " Z " not in Path(f"/proc/{p}/stat").read_text()
                                 for p in family), 30, "the quit")
        env.launch("--autostart")
        same, _ = music_back(env, before.get("currentTrack", {}).get("id"), before.get("currentTime", 0), SETTLE_S)
        events.append(("quit, then start at login", start, rec.at(), same))
        time.sleep(3)

        samples = rec.stop()
        rec = None
        end = len(samples) / RATE
        print(f"  {'event':<28} {'silence s':>9} {'music after':>11} {'same track':>10}")
        left_silent = 0
        for i, (name, a, b, same) in enumerate(events):
            until = events[i + 1][1] if i + 1 < len(events) else end
            gap = silences(samples, max(0.0, a - 1), until)
            after = silences(samples, max(a, until - 2), until) < 0.5
            left_silent += not after
            print(f"  {name:<28} {gap:>9.2f} {'yes' if after else 'NO':>11} {('yes' if same else 'no') if same is not None else '?':>10}")
        print(f"  events that left silence: {left_silent} (goal 0); update restart silent"
              f" {silences(samples, max(0.0, events[0][1] - 1), events[1][1] if len(events) > 1 else end):.2f} s (goal <= 10 s)")
    except Failure as e:
        print(f"  stopped: {e}")
    finally:
        if rec:
            rec.stop()
        if wd:
            wd.quit()
        server.close()
        env.cleanup()


if __name__ == "__main__":
    main()
