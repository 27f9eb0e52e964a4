#!/usr/bin/env python3
"""End-to-end test of the real host: the tray's "Lecture / Pause" entry toggles
playback of the page's player. The entry is clicked the way a desktop shell
clicks it, over D-Bus (com.canonical.dbusmenu Event "clicked").

Run inside scripts/headless.sh --audio:
  headless.sh --audio -- python3 player_tray.py --binary … --xwin … [--fixtures …] [--dist …]"""
import re
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import Failure, WebDriver, check, children_of, run_one, wait_for  # noqa: E402

LABEL = "Lecture / Pause"
TITLE = "Bossa do Sol"  # catalog track 3


def gdbus(env, *args, timeout=10):
    r = subprocess.run(["gdbus", "call", "--session", *args], env=env.env, capture_output=True, text=True,
                       timeout=timeout)
    if r.returncode != 0:
        raise Failure(f"gdbus {' '.join(args)}: {r.stderr.strip()}")
    return r.stdout.strip()


def bus_names_of(env, pids):
    """Unique bus names owned by any of the given processes."""
    out = gdbus(env, "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
                "--method", "org.freedesktop.DBus.ListNames")
    names = []
    for name in re.findall(r"'(:[0-9.]+)'", out):
        try:
            pid_out = gdbus(env, "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
                            "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", name)
        except Failure:
            continue
        m = re.search(r"uint32 (\d+)", pid_out)
        if m and int(m.group(1)) in pids:
            names.append(name)
    return names


def menu_paths(env, name):
    r = subprocess.run(["gdbus", "introspect", "--session", "--dest", name, "--object-path", "/", "--recurse"],
                       env=env.env, capture_output=True, text=True, timeout=15)
    paths, current = [], None
    for line in r.stdout.splitlines():
        m = re.match(r"\s*node (\S+) \{", line)
        if m:
            current = m.group(1)
        elif "interface com.canonical.dbusmenu" in line and current:
            paths.append(current)
    return paths


def find_tray_item(env, host_pids):
    """(bus name, menu object path, item id) of the tray's play/pause entry."""
    for name in bus_names_of(env, host_pids):
        for path in menu_paths(env, name):
            layout = gdbus(env, "--dest", name, "--object-path", path, "--method",
                           "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]")
            m = re.search(r"\((\d+), \{[^}]*'label': <'" + re.escape(LABEL) + "'>", layout)
            if m:
                return name, path, int(m.group(1))
    return None


def click(env, item):
    name, path, item_id = item
    gdbus(env, "--dest", name, "--object-path", path, "--method", "com.canonical.dbusmenu.Event", "--",
          str(item_id), "clicked", "<int32 0>", str(int(time.time())))


SEED = """
const track = arguments[0];
localStorage.setItem('tunevara:ai-disclosure-acknowledged-v1', 'true');
localStorage.setItem('tunevara:onboarded', JSON.stringify({businessType: 'restaurant', moods: ['chill'], completedAt: 1}));
localStorage.setItem('tunevara:player-tour-completed-v1', '1');
localStorage.setItem('tunevara:playlist-tour-completed-v1', '1');
localStorage.setItem('tunevara:player', JSON.stringify({state: {currentTrack: {id: track}, playlist: [{id: track}],
  currentTrackIndex: 0, currentTime: 0, volume: 0.7}, version: 0}));
location.reload();
"""

# The play button's label, and whether a deck sounds: the host's own decks when it
# plays the sound natively, else the page's media elements.
PLAYER = """
const done = arguments[arguments.length - 1];
const btn = document.querySelector('.play-btn');
const label = btn ? btn.getAttribute('aria-label') : null;
if (window.__TUNEVARA_NATIVE_AUDIO__) {
  window.__TUNEVARA_INTERNALS__.invoke('plugin:audio|state', {}).then((s) => {
    const deck = s.decks.find((d) => d.state === 'playing');
    done({label, playing: !!deck, time: deck ? deck.position : -1});
  }, () => done({label, playing: false, time: -1}));
} else {
  const deck = [...document.querySelectorAll('audio[data-deck]')].find((a) => !a.paused);
  done({label, playing: !!deck, time: deck ? deck.currentTime : -1});
}
"""


def test_tray_toggles_playback(env):
    wd = WebDriver(env)
    try:
        wd.wait_loaded()
        wd.execute_reload(SEED, 3)
        wait_for(lambda: (wd.execute_async(PLAYER)["label"] or "") == f"Lire : {TITLE}", 30, "the restored track, paused")
        host_pids = set(children_of(wd.proc.pid))
        for pid in list(host_pids):
            host_pids.update(children_of(pid))
        item = wait_for(lambda: find_tray_item(env, host_pids), 20, f"the tray entry {LABEL!r} on D-Bus")

        click(env, item)
        wait_for(lambda: wd.execute_async(PLAYER)["label"] == f"Mettre en pause : {TITLE}", 15, "playback after the tray click")
        first = wait_for(lambda: (lambda s: s if s["playing"] and s["time"] > 0 else None)(wd.execute_async(PLAYER)), 15,
                         "a deck playing")
        wait_for(lambda: wd.execute_async(PLAYER)["time"] > first["time"] + 0.5, 15, "the position moving on")

        click(env, item)
        wait_for(lambda: wd.execute_async(PLAYER)["label"] == f"Lire : {TITLE}", 15, "pause after the second tray click")
        check(not wd.execute_async(PLAYER)["playing"], "no deck may play once paused from the tray")
    finally:
        wd.quit()


if __name__ == "__main__":
    run_one("player_tray", test_tray_toggles_playback)
