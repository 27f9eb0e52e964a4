#!/usr/bin/env python3
"""End-to-end test of the real host: a login start (--autostart, window hidden)
with an armed schedule plays the current slot's playlist, and the PulseAudio
null sink records music within 10 s of the page's load.

The host runs in a time zone chosen so that the local hour is 12, inside the
schedule's hours whatever the time of the run.

Run inside scripts/headless.sh --audio:
  headless.sh --audio -- python3 boot_to_music.py --binary … --xwin … [--fixtures …] [--dist …]"""
import array
import datetime
import subprocess
import sys
import time
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import WebDriver, check, run_one, wait_for  # noqa: E402

PLAYLIST = "movement"
FIRST_TRACK = 8  # "Power Pulse", the first of the playlist in catalog order
DEADLINE_S = 10.0

SEED = """
const [playlist, now] = arguments;
const hours = Array.from({length: 18}, (_, i) => String(i + 6).padStart(2, '0') + ':00');
localStorage.setItem('tunevara:ai-disclosure-acknowledged-v1', 'true');
localStorage.setItem('tunevara:onboarded', JSON.stringify({businessType: 'gym', moods: ['energetic'], completedAt: 1}));
localStorage.setItem('tunevara:player-tour-completed-v1', '1');
localStorage.setItem('tunevara:playlist-tour-completed-v1', '1');
// The shop played something before (track 3, playing at exit): the schedule's slot wins over resuming it.
localStorage.setItem('tunevara:player', JSON.stringify({state: {currentTrack: {id: 3}, playlist: [{id: 3}],
  currentTrackIndex: 0, currentTime: 12, volume: 0.7, wasPlaying: true}, version: 0}));
localStorage.setItem('tunevara:schedule-v1', JSON.stringify({_v: 1, engineState: 'armed', lastLaunchedAt: now,
  sets: [{id: 'week', days: [0, 1, 2, 3, 4, 5, 6], grid: Object.fromEntries(hours.map((h) => [h, playlist])),
          createdAt: now, updatedAt: now}]}));
return localStorage.getItem('tunevara:schedule-v1') !== null;
"""

# What the player holds, from its stored state (the hidden window may lay the page out narrow).
STATE = """
let player = {};
try { player = JSON.parse(localStorage.getItem('tunevara:player')).state || {}; } catch (e) {}
return {track: player.currentTrack ? player.currentTrack.id : null, wanted: player.wasPlaying === true,
        loadedAt: performance.timeOrigin, hour: new Date().getHours(),
        decks: [...document.querySelectorAll('audio')].map((a) => [a.paused, a.currentTime, a.readyState, a.error && a.error.code])};
"""


def noon_zone():
    """A zone in which the local hour is 12 now (Etc/GMT names write the offset west of UTC)."""
    offset = 12 - datetime.datetime.now(datetime.timezone.utc).hour  # -11 … 12 hours east of UTC
    return f"Etc/GMT{-offset:+d}" if offset else "Etc/GMT"


def first_sound_ms(wav_path, threshold=300, window=4800):
    """Milliseconds into the recording of the first 0.1 s window whose peak passes the threshold."""
    with wave.open(str(wav_path)) as w:
        rate, channels = w.getframerate(), w.getnchannels()
        samples = array.array("h", w.readframes(w.getnframes()))
    step = window * channels
    for start in range(0, len(samples), step):
        chunk = samples[start:start + step]
        if chunk and max(abs(s) for s in chunk) > threshold:
            return start / channels / rate * 1000
    return None


def test_boot_to_music(env):
    tz = noon_zone()
    wav = env.root / "sink.wav"
    rec = None
    # A login start: hidden in the tray, nobody clicks anything. The armed schedule is
    # stored, then the page loads again as it does at every start.
    wd = WebDriver(env, extra_env={"TZ": tz}, args=["--autostart"])
    try:
        wd.wait_loaded()
        check(wd.execute(SEED, PLAYLIST, int(time.time() * 1000)), "the schedule could not be stored")
        rec = subprocess.Popen(["parecord", "--device=tunevara_null.monitor", "--rate=48000", "--channels=1",
                                "--format=s16le", "--file-format=wav", str(wav)], env=env.env)
        rec_started = time.time() * 1000
        time.sleep(0.5)
        wd.execute_reload("location.reload()")
        state = wait_for(lambda: wd.execute(STATE), 30, "the page's state")
        check(12 <= state["hour"] <= 13, f"the host's local hour should be 12 in {tz}, got {state['hour']}")
        wait_for(lambda: wd.execute(STATE)["track"] == FIRST_TRACK and wd.execute(STATE)["wanted"], DEADLINE_S + 5,
                 "the scheduled playlist playing")
        check(env.window_state() != "viewable", "a login start stays in the tray")
        # Record on until the deadline has passed, then say what the player was doing.
        time.sleep(max(0.0, (state["loadedAt"] + (DEADLINE_S + 2) * 1000 - time.time() * 1000) / 1000))
        decks = wd.execute(STATE)["decks"]
        native = wd.invoke("plugin:audio|state")
    finally:
        wd.quit()
        if rec:
            rec.terminate()
            rec.wait(10)
    heard = first_sound_ms(wav)
    check(heard is not None,
          f"the null sink recorded no music (page decks: paused, time, ready state, error: {decks}; native audio: {native})")
    late = rec_started + heard - state["loadedAt"]
    print(f"  music in the sink {late / 1000:.2f} s after the page's load ({tz})")
    check(late <= DEADLINE_S * 1000, f"music began {late / 1000:.1f} s after the page's load (at most {DEADLINE_S} s)")


if __name__ == "__main__":
    run_one("boot_to_music", test_boot_to_music)
