#!/usr/bin/env python3
"""End-to-end test of the real host: an update installed while the music plays
with the window hidden in the tray. The page's own update check (30 s after its
start) finds a signed release on a local update server, installs it, and the host
restarts into it; the new copy comes back hidden, on the same track, from where
the music was, and the null sink records music again.

The "new version" is a small script that starts the real host without the test
flag, as an installed copy runs.

Run inside scripts/headless.sh --audio:
  headless.sh --audio -- python3 update_restart.py --binary … --xwin … [--fixtures …] [--dist …]"""
import json
import platform
import shutil
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from audio_signal import Recorder, silences  # noqa: E402
from harness import Failure, WebDriver, check, run_one, wait_for  # noqa: E402
from run import UpdateServer, sign  # noqa: E402

FIXTURES = Path(__file__).resolve().parents[1] / "fixtures" / "updater"
TRACK = 3
START_AT = 5.0  # seconds into the track when the music starts

SEED = """
const [track, at] = arguments;
localStorage.setItem('tunevara:ai-disclosure-acknowledged-v1', 'true');
localStorage.setItem('tunevara:onboarded', JSON.stringify({businessType: 'restaurant', moods: ['chill'], completedAt: 1}));
localStorage.setItem('tunevara:player-tour-completed-v1', '1');
localStorage.setItem('tunevara:playlist-tour-completed-v1', '1');
localStorage.setItem('tunevara:player', JSON.stringify({state: {currentTrack: {id: track},
  playlist: [{id: track}, {id: 4}, {id: 5}], currentTrackIndex: 0, currentTime: at, volume: 0.7}, version: 0}));
location.reload();
"""

PLAYING = """
const done = arguments[arguments.length - 1];
window.__TUNEVARA_INTERNALS__.invoke('plugin:audio|state', {}).then((s) => {
  const deck = s.decks.find((d) => d.state === 'playing');
  done(deck ? {address: deck.address, position: deck.position} : null);
}, () => done(null));
"""


def stored_player(env):
    try:
        return json.loads(env.local_storage("tunevara:player") or "null")["state"]
    except (TypeError, ValueError, KeyError):
        return None


def release_with(env, server, payload):
    sig = sign(env, FIXTURES / "test.key", payload)
    server.package = payload
    server.manifest = json.dumps({"version": "0.2.0", "notes": "Corrections", "pub_date": "2026-01-01T00:00:00Z",
                                  "platforms": {f"linux-{platform.machine()}": {
                                      "url": f"http://127.0.0.1:{server.port}/package", "signature": sig}}}).encode()


def test_update_restart(env):
    app_dir = env.root / "app"
    app_dir.mkdir()
    installed = app_dir / "tunevara"
    shutil.copy2(env.binary, installed)
    server = UpdateServer()
    # The new version: the real host, started as an installed copy (no test flag).
    release_with(env, server, f"#!/bin/sh\nexec '{Path(env.binary).resolve()}'\n".encode() + b"#" + b"x" * 100000)
    endpoint = f"http://127.0.0.1:{server.port}/v1/{{{{target}}}}/{{{{arch}}}}/{{{{current_version}}}}"
    wd = WebDriver(env, binary=installed, extra_env={"TUNEVARA_TEST_UPDATE_ENDPOINT": endpoint})
    rec = None
    try:
        wd.wait_loaded()
        wd.execute(SEED, TRACK, START_AT)
        time.sleep(1)
        wd.wait_loaded()
        wait_for(lambda: wd.execute("return !!document.querySelector('.play-btn')"), 30, "the player bar")
        wd.execute("document.querySelector('.play-btn').click()")
        before = wait_for(lambda: wd.execute_async(PLAYING), 20, "the music playing")
        check(before["address"].endswith(".mp3"), f"a catalog track plays: {before}")
        env.close_window()
        env.wait_window("unmapped")
        rec = Recorder(env, env.root / "sink.raw", aligned=True)
        # Until the restart: where the music is, as the host's decks say.
        last = before
        while "Restarting into the installed update" not in env.log_text():
            try:
                now = wd.execute_async(PLAYING, timeout=3)
                if now:
                    last = now
            except (Failure, OSError):
                pass
            check(rec.at() < 90, "no update restart within 90 s")
            time.sleep(0.5)
        restarted_at = rec.at()
        print(f"  restart at {last['position']:.1f} s into {last['address']}")
        wait_for(lambda: env.log_text().count("App launch") >= 2, 30, "the new copy's launch line")
        check("App launch — is_autostart: false — crash_loop: false" in env.log_text().split("Restarting into")[-1],
              "the new copy starts normally")
        # Hidden it left, hidden it stays; and the music comes back on the same track, where it was.
        back = None
        deadline = time.monotonic() + 40
        while time.monotonic() < deadline:
            check(env.window_state() != "viewable", "the window stayed in the tray")
            state = stored_player(env)
            if state and state.get("wasPlaying") and state.get("currentTime", 0) > last["position"] + 1:
                back = state
                break
            time.sleep(0.5)
        check(back is not None, f"the stored player never moved on past the restart: {stored_player(env)}")
        check(back["currentTrack"]["id"] == TRACK, f"the same track came back: {back['currentTrack']}")
        time.sleep(3)
        check(env.window_state() != "viewable", "the window stayed in the tray")
        samples = rec.stop()
        rec = None
        end = len(samples) / 48000
        check(silences(samples, end - 2.5, end) < 0.5, "music in the sink after the restart")
        gap = silences(samples, max(0.0, restarted_at - 3), end)
        print(f"  silence around the update restart: {gap:.2f} s")
        boot = json.loads(env.boot_crash_file.read_text()) if env.boot_crash_file.exists() else []
        check(len(boot) <= 1, f"the restart is a clean end, not a crash: {boot}")
    finally:
        if rec:
            rec.stop()
        wd.quit()
        server.close()


if __name__ == "__main__":
    run_one("update_restart", test_update_restart)
