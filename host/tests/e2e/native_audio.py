#!/usr/bin/env python3
"""End-to-end tests of the host's native audio, with the real front end whose
tracks are sine tones (the tunevara_tones build: 12 s each, 440 or 660 Hz). The null sink's monitor is recorded with parecord and
read back: which tones sound, where the sound stops, where it clicks.

Run inside scripts/headless.sh --audio:
  headless.sh --audio -- python3 native_audio.py --binary tunevara_tones --xwin … [case]"""
import argparse
import sys
import time
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from audio_signal import Recorder, clicks, silences, tones  # noqa: E402
from harness import Env, Failure, WebDriver, check, wait_for  # noqa: E402

# Catalog tracks of the tone build: 1 sounds 660 Hz, 2 sounds 440 Hz, 6 sounds 660 Hz.
TITLES = {1: "Café du Matin", 2: "Dîner aux Chandelles", 6: "Boutique Stroll"}

SEED = """
const [ids, extra, position] = arguments;
localStorage.setItem('tunevara:ai-disclosure-acknowledged-v1', 'true');
localStorage.setItem('tunevara:onboarded', JSON.stringify({businessType: 'restaurant', moods: ['chill'], completedAt: 1}));
localStorage.setItem('tunevara:player-tour-completed-v1', '1');
localStorage.setItem('tunevara:playlist-tour-completed-v1', '1');
localStorage.setItem('tunevara:settings', JSON.stringify({crossfadeDuration: 3}));
const list = ids.map((id) => (id === extra.id ? extra : {id}));
localStorage.setItem('tunevara:player', JSON.stringify({state: {currentTrack: list[0], playlist: list,
  currentTrackIndex: 0, currentTime: position, volume: 1}, version: 0}));
location.reload();
"""

PLAYER = """
window.__TUNEVARA_PLAYER_PROBE__ = (p) => { window.__player = p; };
window.dispatchEvent(new Event('tunevara:probe'));
const btn = document.querySelector('.play-btn');
const toasts = [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent);
return {label: btn ? btn.getAttribute('aria-label') : null, toasts, native: window.__TUNEVARA_NATIVE_AUDIO__ === true};
"""


def present(db):
    return db > -30


def absent(db):
    return db < -50


def silent_from(samples, start_s, end_s):
    """When the sound stops for good between start and end (None if it never does)."""
    blocks = tones(samples, start_s, end_s)
    last_loud = max((t for t, a, b in blocks if not (absent(a) and absent(b))), default=None)
    if last_loud is None:
        return start_s
    return last_loud + 0.1 if last_loud + 0.1 < end_s - 0.3 else None


def start(env, ids, extra=None, position=0):
    wd = WebDriver(env)
    wd.wait_loaded()
    wd.execute(SEED, ids, extra or {"id": -1}, position)
    time.sleep(1)
    wd.wait_loaded()
    title = extra["title"] if extra and extra["id"] == ids[0] else TITLES[ids[0]]
    wait_for(lambda: (wd.execute(PLAYER)["label"] or "") == f"Lire : {title}", 30, "the restored track, paused")
    check(wd.execute(PLAYER)["native"], "the host must offer native audio")
    return wd


def state(wd):
    r = wd.invoke("plugin:audio|state")
    if "error" in r:
        raise Failure(f"plugin:audio|state: {r['error']}")
    return r["ok"]


def click_play(wd):
    wd.execute("document.querySelector('.play-btn').click()")


def ops(wd, script, *args):
    wd.execute("const ops = window.__player.controller.getState().ops;" + script, *args)


def test_crossfade(env):
    """A list plays on through a crossfade: both tones during the fade, the next one alone after it."""
    wd = start(env, [1, 2, 6])
    rec = Recorder(env, env.root / "crossfade.raw", aligned=True)
    try:
        time.sleep(0.5)
        t_play = rec.at()
        click_play(wd)
        wait_for(lambda: wd.execute(PLAYER)["label"] == f"Mettre en pause : {TITLES[1]}", 10, "playback")
        # 12 s tracks, 3 s crossfade: the fade runs from 9 s to 12 s of track 1.
        wait_for(lambda: wd.execute(PLAYER)["label"] == f"Mettre en pause : {TITLES[2]}", 25, "the next track")
        s = state(wd)
        check(s["decks"][s["active"]]["address"] == "/audio/lounge_dinner.mp3", f"host state after the fade: {s}")
        time.sleep(2.5)
    finally:
        samples = rec.stop()
        wd.quit()
    blocks = tones(samples, t_play, len(samples) / 48000)
    both = [t for t, a, b in blocks if present(a) and present(b)]
    check(len(both) * 0.1 >= 1.5, f"both tones must sound together during the fade: {len(both) * 0.1:.1f} s")
    check(both[-1] - both[0] < 3.0 + 0.2, f"one fade, not two: {both[0]:.1f}..{both[-1]:.1f}")
    # Steady playback away from the hand-over is the benchmark's matter (a busy machine may starve it).
    before = [b for b in blocks if both[0] - 1.5 <= b[0] < both[0] - 0.5]
    after = [b for b in blocks if both[-1] + 0.8 <= b[0] < both[-1] + 1.8]
    check(before and any(present(b[2]) for b in before) and all(absent(b[1]) for b in before),
          f"before the fade only 660 Hz: {before[:5]}")
    check(after and any(present(b[1]) for b in after) and all(absent(b[2]) for b in after),
          f"after the fade only 440 Hz: {after[:5]}")
    gap = silences(samples, both[0] - 0.3, both[-1] + 0.3)
    check(gap == 0, f"a silence of {gap * 1000:.0f} ms at the hand-over")
    found = clicks(samples, both[0] - 0.3, both[-1] + 0.3)
    check(not found, f"clicks at the hand-over: {found}")


def test_pause_resume_seek_skip(env):
    wd = start(env, [1, 2, 6])
    rec = Recorder(env, env.root / "controls.raw", aligned=True)
    marks = {}
    try:
        click_play(wd)
        # The host's clock, not a fixed wait: a busy machine may delay the first second.
        wait_for(lambda: state(wd)["decks"][0]["position"] > 1.5, 10, "deck 0 playing")
        marks["pause"] = rec.at()
        click_play(wd)
        wait_for(lambda: wd.execute(PLAYER)["label"] == f"Lire : {TITLES[1]}", 10, "paused")
        check(state(wd)["decks"][0]["state"] == "paused", "the host deck is paused")
        time.sleep(0.8)  # the pause's dip is heard, then the output stops
        marks["quiet"] = rec.at()
        paused_at = state(wd)["decks"][0]["position"]
        time.sleep(2.0)
        check(abs(state(wd)["decks"][0]["position"] - paused_at) < 0.05, "the position holds while paused")
        marks["resume"] = rec.at()
        click_play(wd)
        wait_for(lambda: state(wd)["decks"][0]["position"] > paused_at + 0.3, 10, "resumed where it paused")
        check(state(wd)["decks"][0]["position"] < paused_at + 2, "resume does not restart the track elsewhere")
        marks["seek"] = rec.at()
        ops(wd, "ops.seekTo(6)")
        wait_for(lambda: 6 <= state(wd)["decks"][0]["position"] < 7.5, 10, "the seek to 6 s")
        time.sleep(0.8)
        marks["skip"] = rec.at()
        ops(wd, "ops.playNext('manual')")
        wait_for(lambda: wd.execute(PLAYER)["label"] == f"Mettre en pause : {TITLES[2]}", 10, "the skip to track 2")
        def track_2_heard():
            s = state(wd)
            deck = s["decks"][s["active"]]
            return deck["address"] == "/audio/lounge_dinner.mp3" and deck["position"] > 0.5
        wait_for(track_2_heard, 10, "track 2 heard on the host")
        time.sleep(1.5)
        marks["end"] = rec.at()
    finally:
        samples = rec.stop()
        wd.quit()
    stopped = silent_from(samples, marks["pause"], marks["resume"] - 0.5)
    check(stopped is not None and stopped - marks["pause"] < 1.8,
          f"silence from soon after the pause until the resume: {stopped}")
    # (A busy machine can make parecord drop a little: the recording may lag the test's clock.)
    after_skip = tones(samples, marks["end"] - 0.8, marks["end"])
    check(after_skip and all(present(b[1]) and absent(b[2]) for b in after_skip), f"track 2 alone: {after_skip[:3]}")
    # Every move dips and rises on the audio clock: no click at the pause, the resume, the seek or the skip.
    found = clicks(samples, marks["pause"] - 0.2, marks["end"])
    check(not found, f"clicks at {[round(t - marks['pause'], 2) for t in found]} s after the pause")


def play_into_the_fade(wd):
    """Play from 7.5 s of a 12 s track (3 s crossfade from 9 s) until the host hears 1.2 s of the fade."""
    click_play(wd)

    def into_the_fade():
        s = state(wd)
        return s["crossfading"] and s["decks"][s["active"]]["position"] >= 1.2
    wait_for(into_the_fade, 15, "the crossfade under way")


def test_pause_during_a_fade(env):
    """Paused in the middle of a crossfade: both tones fall silent; resumed, the fade goes on where it
    stood (both tones again, for what was left of it), then the next track alone."""
    wd = start(env, [1, 2, 6], position=7.5)
    rec = Recorder(env, env.root / "fade_pause.raw", aligned=True)
    marks = {}
    try:
        play_into_the_fade(wd)
        marks["pause"] = rec.at()
        click_play(wd)
        wait_for(lambda: (wd.execute(PLAYER)["label"] or "").startswith("Lire"), 10, "paused")
        time.sleep(2.3)
        check(state(wd)["crossfading"], "the fade is still under way while paused")
        marks["resume"] = rec.at()
        click_play(wd)
        wait_for(lambda: not state(wd)["crossfading"], 10, "the end of the fade")
        marks["done"] = rec.at()
        time.sleep(1.5)
        marks["end"] = rec.at()
    finally:
        samples = rec.stop()
        wd.quit()
    before = tones(samples, marks["pause"] - 0.3, marks["pause"])
    check(before and all(present(a) and present(b) for _, a, b in before), f"both tones before the pause: {before}")
    stopped = silent_from(samples, marks["pause"], marks["resume"] - 0.1)
    check(stopped is not None and stopped - marks["pause"] < 1.5, f"silence soon after the pause: {stopped}")
    resumed = tones(samples, marks["resume"], marks["done"] + 0.6)
    both = [t for t, a, b in resumed if present(a) and present(b)]
    # 1.2 s of the 3 s fade were played before the pause: about 1.8 s are left, less what
    # went by at zero gain: what the sink's 0.4 s buffer held when the dip was laid, and
    # what was mixed while the dip played out (0.5 to 1.3 s in all, over ten runs).
    check(both and 0.3 <= len(both) * 0.1 <= 2.3, f"the rest of the fade after the resume: {len(both) * 0.1:.1f} s"
                                                   f" (silent {stopped - marks['pause']:.2f} s after the pause)")
    after = tones(samples, marks["done"] + 0.6, marks["end"])
    check(after and all(present(a) and absent(b) for _, a, b in after), f"the next track alone: {after[:3]}")
    found = clicks(samples, marks["pause"] - 0.2, marks["end"])
    check(not found, f"clicks at {[round(t - marks['pause'], 2) for t in found]} s after the pause "
                     f"(resumed at {marks['resume'] - marks['pause']:.2f} s, fade over at {marks['done'] - marks['pause']:.2f} s)")


def test_previous_during_a_fade(env):
    """Previous in the middle of a crossfade goes back: the incoming tone stops, the outgoing track
    starts again from its beginning, alone, with no click."""
    wd = start(env, [1, 2, 6], position=7.5)
    rec = Recorder(env, env.root / "fade_previous.raw", aligned=True)
    marks = {}
    try:
        play_into_the_fade(wd)
        marks["prev"] = rec.at()
        wd.execute("document.querySelector('[aria-label=\"Piste précédente\"]').click()")
        wait_for(lambda: not state(wd)["crossfading"], 5, "the fade taken back")
        time.sleep(2.5)
        marks["end"] = rec.at()
        label = wd.execute(PLAYER)["label"]
        s = state(wd)
    finally:
        samples = rec.stop()
        wd.quit()
    check(label == f"Mettre en pause : {TITLES[1]}", f"the outgoing track is current again: {label}")
    deck = s["decks"][s["active"]]
    check(deck["address"] == "/audio/jazz_cafe.mp3" and deck["state"] == "playing", f"host state: {s}")
    check(deck["position"] < 4.0, f"played again from its start: {deck['position']:.1f} s")
    before = tones(samples, marks["prev"] - 0.3, marks["prev"])
    check(before and all(present(a) and present(b) for _, a, b in before), f"both tones before Previous: {before}")
    # Heard within a second: the page's call, the dip laid ahead of what the deck has
    # decoded (up to two decoder buffers), then the sink's buffer.
    after = tones(samples, marks["prev"] + 1.0, marks["end"])
    check(after and all(absent(a) and present(b) for _, a, b in after), f"the first track alone after Previous: {after[:5]}")
    # Restarting the track is a seek: its dip and the deck's rebuild leave a short silence, nothing longer.
    gap = silences(samples, marks["prev"] + 0.2, marks["end"])
    check(gap <= 0.3, f"a silence of {gap * 1000:.0f} ms after Previous")
    found = clicks(samples, marks["prev"] - 0.2, marks["end"])
    check(not found, f"clicks at {[round(t - marks['prev'], 2) for t in found]} s after Previous")


LISTEN_ERRORS = """
const done = arguments[0];
const api = window.__TUNEVARA_INTERNALS__;
window.__audioErrors = [];
const handler = api.transformCallback((m) => window.__audioErrors.push(m.payload));
api.invoke('plugin:event|listen', {event: 'audio:error', target: {kind: 'Any'}, handler}).then(() => done(true), (e) => done(String(e)));
"""

MISSING = {"id": 99, "title": "Morceau disparu", "artist": "Personne", "genre": "lounge", "duration": 12,
           "file": "/audio/disparu.mp3", "cover": "/covers/1.jpg"}
CORRUPT_ID = 11  # the tone build leaves the_trip.mp3 corrupt


def test_missing_and_corrupt_files(env):
    """A missing file, then a corrupt one, after the current track: each gives the host's French error
    event, and the player moves on until a track plays. Then a restored track whose file is gone: Play
    moves on too."""
    wd = start(env, [2, MISSING["id"], CORRUPT_ID, 6], extra=MISSING, position=9.5)
    rec = Recorder(env, env.root / "errors.raw", aligned=True)
    try:
        check(wd.execute_async(LISTEN_ERRORS) is True, "listening to the host's audio errors")
        click_play(wd)
        wait_for(lambda: wd.execute(PLAYER)["label"] == f"Mettre en pause : {TITLES[6]}", 25, "track 6 after both errors")
        wait_for(lambda: state(wd)["decks"][state(wd)["active"]]["state"] == "playing", 10, "track 6 on the host")
        time.sleep(1.5)
        t_end = rec.at()
        errors = wd.execute("return window.__audioErrors")
        toasts = wd.execute(PLAYER)["toasts"]
    finally:
        samples = rec.stop()
        wd.quit()
    messages = [e.get("message", "") for e in errors]
    check(any(m.startswith("Fichier audio introuvable : /audio/disparu.mp3") for m in messages),
          f"the missing file's French error: {messages}")
    check(any(m.startswith("Lecture impossible de /audio/the_trip.mp3 : fichier audio illisible") for m in messages),
          f"the corrupt file's French error: {messages}")
    check(all(e.get("deck") in (0, 1) and isinstance(e.get("gen"), int) for e in errors), f"tags: {errors}")
    check(any("Erreur audio" in t for t in toasts), f"the player's notice: {toasts}")
    tail = tones(samples, t_end - 1.0, t_end)
    check(tail and all(present(b[2]) and absent(b[1]) for b in tail), f"track 6 sounds: {tail[:3]}")


def test_restored_missing_file(env):
    """The track restored from the last run has lost its file: Play gives the notice and moves on."""
    wd = start(env, [MISSING["id"], 2], extra=MISSING)
    try:
        click_play(wd)
        wait_for(lambda: wd.execute(PLAYER)["label"] == f"Mettre en pause : {TITLES[2]}", 15, "track 2")
        wait_for(lambda: state(wd)["decks"][state(wd)["active"]]["position"] > 0.5, 10, "track 2 on the host")
        check(any("Erreur audio" in t for t in wd.execute(PLAYER)["toasts"]), "the player's notice")
    finally:
        wd.quit()


def test_watchdog_resumes_a_paused_pipeline(env):
    """The host's deck paused behind the player's back: the silence watchdog brings the music back
    within its threshold (3 s) plus 2 s, and records the incident."""
    wd = start(env, [1, 2, 6])
    rec = Recorder(env, env.root / "watchdog.raw", aligned=True)
    try:
        click_play(wd)
        wait_for(lambda: state(wd)["decks"][0]["position"] > 1.5, 10, "deck 0 playing")
        t_fault = rec.at()
        r = wd.invoke("plugin:audio|pause", {"deck": 0})
        check("error" not in r, f"the pause behind the player's back: {r}")
        wait_for(lambda: state(wd)["decks"][0]["state"] == "playing", 8, "deck 0 playing again")
        time.sleep(1.5)
        t_end = rec.at()
        incidents = wd.execute("return JSON.parse(localStorage.getItem('tunevara:silence-incidents-v1') || '[]')")
    finally:
        samples = rec.stop()
        wd.quit()
    blocks = tones(samples, t_fault, t_end)
    quiet = next((t for t, _, b in blocks if absent(b)), None)
    check(quiet is not None, f"the pause silenced the output: {blocks[:4]}")
    back = next((t for t, _, b in blocks if t > quiet and present(b)), None)
    after = "never" if back is None else f"{back - t_fault:.1f} s"
    check(back is not None and back - t_fault <= 5.0, f"music back after the fault: {after}")
    check(incidents and incidents[0]["repair"] == "resume" and incidents[0]["trackId"] == 1, f"the incident: {incidents}")


CASES = {
    "watchdog": test_watchdog_resumes_a_paused_pipeline,
    "crossfade": test_crossfade,
    "controls": test_pause_resume_seek_skip,
    "errors": test_missing_and_corrupt_files,
    "restored_missing": test_restored_missing_file,
    "fade_pause": test_pause_during_a_fade,
    "fade_previous": test_previous_during_a_fade,
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--xwin", required=True)
    ap.add_argument("--fixtures")
    ap.add_argument("--dist")
    ap.add_argument("case", nargs="?", choices=sorted(CASES))
    opts = ap.parse_args()
    names = [opts.case] if opts.case else list(CASES)
    failed = []
    for name in names:
        env = Env(opts.binary, opts.xwin)
        try:
            CASES[name](env)
            print(f"PASS native_audio {name}")
        except Exception:  # noqa: BLE001 - report every failure the same way
            traceback.print_exc()
            env.dump_logs()
            print(f"FAIL native_audio {name}")
            failed.append(name)
        finally:
            env.cleanup()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
