#!/usr/bin/env python3
"""Where the desktop host's CPU goes while the player plays hidden in the tray:
per process and per thread of the host's tree, for a few variants applied to the
running page (the app as shipped; without the idle deck's loaded source; with
the audio context suspended while paused). Prints figures; asserts nothing.

  scripts/headless.sh --audio -- python3 host_cpu.py --binary build/host/tunevara"""
import argparse
import os
import sys
import time
from collections import defaultdict
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "host" / "tests" / "e2e"))
sys.path.insert(0, str(HERE))
from harness import Env, WebDriver, children_of, wait_for  # noqa: E402
from host import PROBE, SEED, tree  # noqa: E402

HZ = os.sysconf("SC_CLK_TCK")


def thread_ticks(pids):
    out = {}
    for pid in pids:
        try:
            pname = Path(f"/proc/{pid}/comm").read_text().strip()
        except OSError:
            continue
        for task in Path(f"/proc/{pid}/task").iterdir():
            try:
                stat = (task / "stat").read_text()
                name = stat[stat.index("(") + 1:stat.rindex(")")]
                f = stat.rsplit(")", 1)[1].split()
                out[(pid, int(task.name))] = (pname, name, int(f[11]) + int(f[12]))
            except (OSError, ValueError, IndexError):
                pass
    return out


def measure(pids, seconds, label):
    a = thread_ticks(pids)
    time.sleep(seconds)
    b = thread_ticks(pids)
    per_thread = defaultdict(float)
    per_proc = defaultdict(float)
    for key, (pname, name, t) in b.items():
        if key in a:
            pct = 100.0 * (t - a[key][2]) / HZ / seconds
            per_thread[(pname, name)] += pct
            per_proc[pname] += pct
    total = sum(per_proc.values())
    print(f"\n  {label}: {total:.1f} % of one core")
    for pname, pct in sorted(per_proc.items(), key=lambda r: -r[1]):
        if pct >= 0.2:
            print(f"    {pname}: {pct:.1f} %")
    for (pname, name), pct in sorted(per_thread.items(), key=lambda r: -r[1])[:10]:
        if pct >= 0.2:
            print(f"      thread {pname}/{name}: {pct:.1f} %")
    return total


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--xwin", default="")
    ap.add_argument("--seconds", type=float, default=20)
    opts = ap.parse_args()
    env = Env(opts.binary, opts.xwin or str(Path(opts.binary).parent / "tests" / "tv_xwin"))
    wd = None
    try:
        wd = WebDriver(env)
        wd.wait_loaded()
        wd.execute(SEED, 3)
        time.sleep(1.5)
        wd.wait_loaded()
        wait_for(lambda: wd.execute("return !!document.querySelector('.play-btn')"), 30, "the player bar")
        wd.execute(f"{PROBE} window.dispatchEvent(new Event('tunevara:probe')); return true;")
        pids = tree(wd.proc.pid)[1:]
        print(f"--- Desktop host CPU, {opts.seconds:.0f} s per variant, window hidden in the tray")
        if opts.xwin:
            env.close_window()
        time.sleep(2)
        measure(pids, opts.seconds, "idle, nothing playing (graph built, paused)")
        wd.execute("document.querySelector('.play-btn').click(); return true;")
        time.sleep(3)
        measure(pids, opts.seconds, "playing one track (as shipped)")
        # Force a hand-over so both decks have held a source, then measure again.
        wd.execute("const g = window.__audio; const i = g.engine.getSnapshot().activeIndex;"
                   " const el = i ? g.audioRefB.current : g.audioRefA.current;"
                   " window.__player.actions.seek(el.duration - 4); return true;")
        time.sleep(8)
        measure(pids, opts.seconds, "playing after a crossfade (idle deck holds the old track, paused)")
        wd.execute("const g = window.__audio; const i = g.engine.getSnapshot().activeIndex;"
                   " const idle = i ? g.audioRefA.current : g.audioRefB.current;"
                   " idle.removeAttribute('src'); idle.load(); return true;")
        time.sleep(2)
        measure(pids, opts.seconds, "variant: idle deck emptied")
        wd.execute("window.__audio.analyserRef.current.disconnect(); window.__audio.masterLufsGainRef.current.disconnect();"
                   " window.__audio.masterLufsGainRef.current.connect(window.__audio.ctx.destination); return true;")
        time.sleep(2)
        measure(pids, opts.seconds, "variant: idle deck emptied, no analyser")
        wd.execute("document.querySelector('.play-btn').click(); return true;")
        time.sleep(2)
        measure(pids, opts.seconds, "paused, context left running")
        wd.execute("window.__audio.ctx.suspend(); return true;")
        time.sleep(2)
        measure(pids, opts.seconds, "paused, context suspended")
    finally:
        if wd:
            wd.quit()
        env.cleanup()


if __name__ == "__main__":
    main()
