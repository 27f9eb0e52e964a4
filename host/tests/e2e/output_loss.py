#!/usr/bin/env python3
"""End-to-end tests of a lost sound output with the tone-track build: the
session's sound server stops mid-track and comes back, or is not there at all
when the music starts. The player keeps its track and position, says so once in
French, and goes on where it stood once the server answers. The test runs its
own PulseAudio (null sink recorded) so it can stop and start it.

Run inside scripts/headless.sh (without --audio):
  headless.sh -- python3 output_loss.py --binary tunevara_tones --xwin … [case]"""
import argparse
import sys
import time
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from audio_signal import Recorder, tones  # noqa: E402
from harness import Env, check, wait_for  # noqa: E402
from native_audio import LISTEN_ERRORS, PLAYER, TITLES, absent, click_play, present, start, state  # noqa: E402
from pulse_server import PulseServer  # noqa: E402

TRACK_1 = "/audio/jazz_cafe.mp3"  # 660 Hz in the tone build; the next one (track 2) sounds 440 Hz
LOST = "Sortie audio indisponible"
BACK = "Son rétabli"


def notices(wd, text):
    return [t for t in wd.execute(PLAYER)["toasts"] if text in t]


def active_deck(wd):
    s = state(wd)
    return s["decks"][s["active"]]


def heard_after_return(env, wd, seconds=1.0):
    """Records the null sink once the output is back and a track plays; returns the last `seconds` of tones."""
    rec = Recorder(env, env.root / "after-return.raw", aligned=True)
    try:
        wait_for(lambda: active_deck_playing(wd), 45, "the track playing again")
        time.sleep(seconds + 0.5)
        end = rec.at()
    finally:
        samples = rec.stop()
    return tones(samples, end - seconds, end)


def active_deck_playing(wd):
    s = state(wd)
    deck = s["decks"][s["active"]]
    return not s["output"]["lost"] and deck["state"] == "playing"


def test_server_restart(env):
    """The sound server stops for 3 s mid-track: one notice, the same track at the same place afterwards."""
    pulse = PulseServer(env)
    pulse.start()
    wd = env.wd = start(env, [1, 2, 6])
    check(wd.execute_async(LISTEN_ERRORS) is True, "listening to the host's audio errors")
    click_play(wd)
    wait_for(lambda: active_deck(wd)["position"] > 2.0, 15, "track 1 playing")
    before = active_deck(wd)["position"]
    pulse.stop()
    wait_for(lambda: state(wd)["output"]["lost"], 10, "the host noticing the lost output")
    wait_for(lambda: notices(wd, LOST), 10, "the French notice")
    time.sleep(3)
    check(len(notices(wd, LOST)) == 1, f"one notice while the output is away: {wd.execute(PLAYER)['toasts']}")
    check(wd.execute(PLAYER)["label"] == f"Mettre en pause : {TITLES[1]}", "the player still plays track 1")
    held = active_deck(wd)
    check(held["address"] == TRACK_1 and held["state"] == "playing", f"the host keeps the track: {held}")
    check(abs(held["position"] - before) < 1.0, f"the position stands while nothing sounds: {before:.2f} → {held['position']:.2f}")

    pulse.start()
    t_back = time.monotonic()
    wait_for(lambda: not state(wd)["output"]["lost"], 40, "the output back")
    back_in = time.monotonic() - t_back
    resumed = active_deck(wd)
    check(resumed["address"] == TRACK_1, f"the same track after the server's return: {resumed}")
    check(before - 0.3 <= resumed["position"] <= before + 1.5,
          f"the same place after the server's return: {before:.2f} → {resumed['position']:.2f}")
    tail = heard_after_return(env, wd)
    check(tail and all(present(b) and absent(a) for _, a, b in tail), f"track 1's tone on the null sink: {tail[:4]}")
    check(wd.execute(PLAYER)["label"] == f"Mettre en pause : {TITLES[1]}", "no track skipped")
    check(notices(wd, BACK), f"the notice that the sound is back: {wd.execute(PLAYER)['toasts']}")
    check(not notices(wd, LOST), "the missing-output notice is gone")
    check(wd.execute("return window.__audioErrors") == [], "no track reported as failed")
    print(f"  output back {back_in:.1f} s after the server's return")


def test_no_server_at_start(env):
    """No sound server when the music starts, repeat all: no race through the list, a French notice,
    then music once a server appears."""
    pulse = PulseServer(env)  # nothing answers yet
    wd = env.wd = start(env, [1, 2, 6])
    check(wd.execute_async(LISTEN_ERRORS) is True, "listening to the host's audio errors")
    wd.execute("window.__player.controller.setState({repeat: 'all'})")
    click_play(wd)
    labels = []
    t0 = time.monotonic()
    while time.monotonic() - t0 < 10:
        labels.append(wd.execute(PLAYER)["label"])
        time.sleep(0.2)
    titles = [label.split(" : ", 1)[-1] for label in labels if label]
    changes = sum(a != b for a, b in zip(titles, titles[1:]))
    check(changes <= 1, f"at most one track change in 10 s: {changes} ({sorted(set(titles))})")
    check(notices(wd, LOST), f"a French notice: {wd.execute(PLAYER)['toasts']}")
    check(state(wd)["output"]["lost"], "the host counts the output as lost")

    pulse.start()
    tail = heard_after_return(env, wd)
    check(tail and all(present(b) for _, a, b in tail), f"music once the server is there: {tail[:4]}")
    check(active_deck(wd)["address"] == TRACK_1, f"the first track plays: {active_deck(wd)}")
    check(wd.execute("return window.__audioErrors") == [], "no track reported as failed")


CASES = {
    "server_restart": test_server_restart,
    "no_server": test_no_server_at_start,
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--xwin", required=True)
    ap.add_argument("case", nargs="?", choices=sorted(CASES))
    opts = ap.parse_args()
    failed = []
    for name in [opts.case] if opts.case else list(CASES):
        env = Env(opts.binary, opts.xwin)
        try:
            CASES[name](env)
            print(f"PASS output_loss {name}")
        except Exception:  # noqa: BLE001 - report every failure the same way
            traceback.print_exc()
            env.dump_logs()
            print(f"FAIL output_loss {name}")
            failed.append(name)
        finally:
            wd = getattr(env, "wd", None)
            if wd:
                wd.quit()
            env.cleanup()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
