#!/usr/bin/env python3
"""End-to-end test of the host's native equaliser, with the real front end whose
tracks are sine tones (the tunevara_tones build; track 1 sounds 660 Hz). The null
sink's monitor is recorded: a band moved on the settings screen lifts the tone
with a ramp, not a step, and after a restart the stored gains are in the
pipeline from the first note.

Run inside scripts/headless.sh --audio:
  headless.sh --audio -- python3 native_equalizer.py --binary tunevara_tones --xwin …"""
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from audio_signal import RATE, Recorder, tone_level  # noqa: E402
from harness import WebDriver, check, run_one, wait_for  # noqa: E402
from native_audio import PLAYER, TITLES, click_play, start  # noqa: E402

OPEN_SETTINGS = """
history.pushState({}, '', '/settings');
window.dispatchEvent(new PopStateEvent('popstate'));
"""

# Moves the 1 kHz slider as a hand would: React hears the input event.
MOVE_1K = """
const el = document.querySelector('input[aria-label^="1kHz:"]');
if (!el) return false;
Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, arguments[0]);
el.dispatchEvent(new Event('input', {bubbles: true}));
return el.getAttribute('aria-label');
"""

BLOCK = RATE // 100  # 10 ms


def levels(samples, start_s, end_s, freq=660):
    """[(t, dB)] of the tone per 10 ms block."""
    out = []
    end = min(int(end_s * RATE), len(samples)) - BLOCK
    check(end > int(start_s * RATE), f"the recording ends at {len(samples) / RATE:.1f} s, before {end_s:.1f} s")
    for i in range(int(start_s * RATE), end, BLOCK):
        out.append((i / RATE, tone_level(samples[i: i + BLOCK], freq)))
    return out


def steady(blocks):
    return statistics.median(db for _, db in blocks)


def play(wd):
    click_play(wd)
    wait_for(lambda: wd.execute(PLAYER)["label"] == f"Mettre en pause : {TITLES[1]}", 10, "playback")


def test_native_equalizer(env):
    wd = start(env, [1, 2, 6])
    rec = Recorder(env, env.root / "eq-change.raw")
    try:
        time.sleep(0.5)
        play(wd)
        wd.execute(OPEN_SETTINGS)
        wait_for(lambda: wd.execute(MOVE_1K, "0") == "1kHz: 0 dB", 15, "the equaliser's sliders")
        time.sleep(2.0)
        t_change = rec.at()
        label = wd.execute(MOVE_1K, "12")
        check(label is not False, "the 1 kHz slider")
        wait_for(lambda: wd.execute("return document.querySelector('input[aria-label^=\"1kHz:\"]').getAttribute('aria-label')")
                 == "1kHz: +12 dB", 5, "the slider at +12 dB")
        time.sleep(2.5)
    finally:
        samples = rec.stop()
        wd.quit()
    # The recording's clock starts a little after the recorder's: places are found in the signal itself.
    end = len(samples) / RATE - 0.05
    onset = next((t for t, db in levels(samples, 0, end) if db > -40), None)
    check(onset is not None and onset < t_change - 1.0, f"the tone sounds well before the change (from {onset})")
    flat = steady(levels(samples, onset + 0.2, onset + 1.0))
    boosted = steady(levels(samples, end - 0.8, end))
    # The change: from the last flat block to the first boosted one, with 100 ms either side
    # (a dropout of a busy machine elsewhere is the benchmarks' matter, not this test's).
    around = levels(samples, onset + 0.1, end)
    top = next(i for i, (_, db) in enumerate(around) if db > boosted - 0.5)
    low = max(i for i, (_, db) in enumerate(around[:top]) if db < flat + 0.5) if top else 0
    window = around[max(0, low - 10): top + 10]
    jumps = [abs(b - a) for (_, a), (_, b) in zip(window, window[1:])]
    print(f"660 Hz: flat {flat:.2f} dB, 1 kHz band +12 dB {boosted:.2f} dB, biggest change in 10 ms {max(jumps):.2f} dB")
    check(flat > -30, f"the tone sounds before the change: {flat:.1f} dB")
    check(boosted - flat > 3, f"the band lifts the tone: {flat:.1f} → {boosted:.1f} dB")
    # A step lands whole in one or two 10 ms blocks (at least half of it in one); the 150 ms ramp moves about 0.5 dB a block.
    check(max(jumps) < 1.5, f"the change ramps: a jump of {max(jumps):.1f} dB in 10 ms")

    # A restart: the stored gains are in the pipeline before the first note.
    wd = start(env, [1, 2, 6])
    rec = Recorder(env, env.root / "eq-restart.raw")
    try:
        time.sleep(0.5)
        play(wd)
        time.sleep(4.0)
    finally:
        samples = rec.stop()
        wd.quit()
    onset = next((t for t, db in levels(samples, 0, len(samples) / RATE - 0.1) if db > -40), None)
    check(onset is not None, "the tone sounds after the restart")
    first = steady(levels(samples, onset + 0.1, onset + 0.4))
    later = steady(levels(samples, onset + 1.0, onset + 2.0))
    print(f"after a restart: first note {first:.2f} dB, steady {later:.2f} dB")
    check(abs(first - boosted) < 1.5 and abs(later - boosted) < 1.5,
          f"the stored band from the first note: {first:.1f} / {later:.1f} dB against {boosted:.1f} dB")


if __name__ == "__main__":
    run_one("native_equalizer", test_native_equalizer)
