#!/usr/bin/env python3
"""End-to-end tests of the real host binary. Run one by name inside
scripts/headless.sh:  headless.sh -- python3 run.py <name> --binary … --xwin … --fixtures … --dist …"""
import argparse
import hashlib
import http.server
import json
import platform
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import IDENTIFIER, Env, Failure, WebDriver, check, children_of, kill, wait_for  # noqa: E402

LAUNCH_LINE = "App launch — is_autostart: false — crash_loop: false"
CRASH_LINE = "Crash loop detected (>=3 crashes in 60s) — disabling autostart"
CLEARED_LINE = "Boot crash counter cleared after 30s stable uptime"


def boot_entries(env):
    try:
        return json.loads(env.boot_crash_file.read_text())
    except (FileNotFoundError, ValueError):
        return None


def test_single_instance(env, opts):
    first = env.launch()
    env.wait_window("viewable")
    env.close_window()
    env.wait_window("unmapped")
    check(first.poll() is None, "closing the window must not end the host")
    second = env.launch()
    try:
        code = second.wait(15)
    except subprocess.TimeoutExpired:
        raise Failure("the second launch did not exit") from None
    check(code == 0, f"second launch exit code {code}")
    env.wait_window("viewable", timeout=15)
    check(first.poll() is None, "the first copy must keep running")
    # The hand-over is a clean end: only the running copy's launch stays in the boot-crash file.
    entries = boot_entries(env)
    check(entries is not None and len(entries) == 1, f"only the running copy's launch counts, got {entries}")


NO_TRAY_LINE = "Tray: no notification-area host"
TRAY_LINE = "Tray: a notification-area host"
MINIMISED_LINE = "Window closed while no tray is shown: minimised instead of hidden"


def test_close_hides(env, opts):
    proc = env.launch()
    env.wait_window("viewable")
    env.close_window()
    env.wait_window("unmapped")
    time.sleep(1)
    check(proc.poll() is None, "the host must keep running after a close")
    check(env.window_state() == "unmapped", "the window must stay hidden")


def test_close_minimises_without_tray(env, opts):
    # A desktop with no notification area (stock GNOME): the tray icon cannot be
    # seen, so closing the window must leave it reachable, minimised, not withdrawn.
    env.stop_tray_host()
    proc = env.launch()
    env.wait_window("viewable")
    wait_for(lambda: NO_TRAY_LINE in env.log_text(), 20, "the no-tray line in the log")
    env.close_window()
    wait_for(lambda: MINIMISED_LINE in env.log_text(), 10, "the close request handled")
    check(env.window_state() in ("viewable", "iconic"), f"the window must stay reachable, got {env.window_state()}")
    check(proc.poll() is None, "the host must keep running after a close")
    # A tray host that comes later (the extension switched on): closing hides in the tray again.
    env.start_tray_host()
    wait_for(lambda: TRAY_LINE in env.log_text(), 20, "the tray line in the log")
    env.close_window()
    env.wait_window("unmapped", timeout=10)
    check(proc.poll() is None, "the host keeps running in the tray")


def test_assets_served(env, opts):
    dist = Path(opts.dist)
    tracks = sorted((dist / "audio").glob("*.mp3"))
    check(tracks, f"no track under {dist}/audio")
    track = tracks[0]
    wd = WebDriver(env)
    try:
        wd.wait_loaded()
        index_title = wd.execute("return document.title")
        wd.navigate("tunevara://localhost/library")
        wd.wait_loaded()
        check(wd.execute("return location.pathname") == "/library", "stays on /library")
        check(wd.execute("return document.title") == index_title, "/library answers the app page")
        digest = wd.execute_async("""
const [path, done] = arguments;
fetch(path).then((r) => r.arrayBuffer().then(async (b) => {
  const h = await crypto.subtle.digest('SHA-256', b);
  done({status: r.status, type: r.headers.get('content-type'), csp: r.headers.get('content-security-policy'),
        sha: [...new Uint8Array(h)].map((x) => x.toString(16).padStart(2, '0')).join('')});
}), (e) => done({error: String(e)}));
""", f"/audio/{track.name}")
        check(digest.get("status") == 200, f"track answer {digest}")
        check(digest.get("type") == "audio/mpeg", f"track content type {digest.get('type')}")
        check(digest.get("sha") == hashlib.sha256(track.read_bytes()).hexdigest(), "track bytes differ")
        # Traversal and encoded tricks: the URL parser or the host refuses them, and
        # whatever answers comes from the table (the app page), never from the disk.
        answers = wd.execute_async("""
const done = arguments[0];
const page = fetch('/index.html').then((r) => r.text());
Promise.all(['/../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd', '/audio/..%2f..%2fetc%2fpasswd',
             '/%252e%252e/etc/passwd', '/assets/%2e%2e%5c%2e%2e%5cetc%5cpasswd'].map((p) =>
  fetch(p).then((r) => r.text().then((t) => [r.status, t]), () => ['error', ''])))
  .then(async (all) => done({page: await page, all}));
""")
        for status, text in answers["all"]:
            check(status in (404, "error") or (status == 200 and text == answers["page"]),
                  f"a traversal path answered something else than the app page: {status} {text[:80]!r}")
            check("root:" not in text, "a file of the disk was served")
    finally:
        wd.quit()


def test_bridge_version(env, opts):
    wd = WebDriver(env)
    try:
        wd.wait_loaded()
        check(wd.invoke("get_app_version") == {"ok": "0.1.0"}, "get_app_version over the bridge")
        unknown = wd.invoke("no_such_command")
        check("error" in unknown and "no_such_command" in unknown["error"], f"unknown command: {unknown}")
        check(wd.invoke("get_app_version") == {"ok": "0.1.0"}, "the host keeps answering")
        facts = wd.execute("return [window.__TUNEVARA_DESKTOP_HOST__, window.__TUNEVARA_OS__, navigator.language]")
        check(facts[0] is True and facts[1]["platform"] == "linux" and facts[1]["locale"] == "fr-FR",
              f"injected globals {facts}")
        check(facts[2].lower().startswith("fr"), f"the page speaks the system's language: {facts[2]}")
        check(wd.invoke("is_safe_mode") == {"ok": False}, "not in safe mode")
        # The architecture is the build's, which is this machine's.
        check(wd.invoke("plugin:os|arch") == {"ok": platform.machine()}, "plugin:os|arch is the build's architecture")
    finally:
        wd.quit()


def test_links_and_location(env, opts):
    wd = WebDriver(env)
    try:
        wd.wait_loaded()
        # A dialler or map link is refused; the log names its scheme, never the number or the place.
        for link in ("tel:+33142360001", "geo:48.8647,2.3469?q=Le%20Comptoir"):
            wd.execute("const a = document.createElement('a'); a.href = arguments[0]; document.body.appendChild(a);"
                       " a.click(); a.remove();", link)
        wait_for(lambda: "Refused navigation (geo: link)" in env.log_text(), 15, "the refused geo: link line")
        log = env.log_text()
        check("Refused navigation (tel: link)" in log, "the refused tel: link is logged")
        for secret in ("142360001", "48.8647", "Comptoir"):
            check(secret not in log, f"the log keeps {secret!r} out")
        check(wd.execute("return location.protocol") == "tunevara:", "the window stays on the app")
        # The app's own page is answered when it asks for the location: the request is not refused
        # (without a location service here, the answer may be "unavailable", never "denied").
        code = wd.execute_async(
            "const done = arguments[arguments.length - 1];"
            "navigator.geolocation.getCurrentPosition(() => done(0), (e) => done(e.code), {timeout: 8000});",
            timeout=20)
        print(f"location answer: {code}")
        check(code != 1, f"location permission granted to the app's own page (error code {code})")
    finally:
        wd.quit()


def test_login_start_hidden(env, opts):
    proc = env.launch("--autostart")
    wait_for(lambda: "App launch — is_autostart: true — crash_loop: false" in env.log_text(), 30, "the launch line")
    time.sleep(4)
    check(env.window_state() != "viewable", "a login start stays in the tray")
    check(proc.poll() is None, "the host keeps running hidden")
    # Starting it again by hand brings the window up.
    second = env.launch()
    check(second.wait(15) == 0, "the second launch hands over and exits")
    env.wait_window("viewable", timeout=15)


def test_stale_lock(env, opts):
    first = env.launch()
    env.wait_window("viewable")
    kill(first, signal.SIGKILL)
    env.wait_window("absent", timeout=10)
    second = env.launch()
    env.wait_window("viewable", timeout=30)
    time.sleep(1)
    check(second.poll() is None, "a launch after a killed one must start normally")


def host_processes(env):
    """PIDs of running hosts started by this test (zombies left out)."""
    return [p.pid for p in env.hosts if p.poll() is None]


def test_removed_runtime_files(env, opts):
    """Whatever is deleted from the runtime folder, a second start reaches the running copy."""
    first = env.launch()
    env.wait_window("viewable")
    env.close_window()
    env.wait_window("unmapped")
    for entry in env.runtime.iterdir():
        if entry.is_dir() and not entry.is_symlink():
            shutil.rmtree(entry, ignore_errors=True)
        else:
            entry.unlink()
    second = env.launch()
    try:
        code = second.wait(20)
    except subprocess.TimeoutExpired:
        raise Failure("a second full copy started after the runtime folder was emptied") from None
    check(code == 0, f"second launch exit code {code}")
    env.wait_window("viewable", timeout=15)
    check(first.poll() is None, "the first copy keeps running")
    check(host_processes(env) == [first.pid], f"one copy only: {host_processes(env)}")


def test_quick_launches(env, opts):
    """Three starts while it runs, then quit and start again within a minute: no crash loop."""
    first = env.launch()
    env.wait_window("viewable")
    wait_for(env.autostart_entry.exists, 10, "start at login switched on by the first run")
    for i in range(3):
        again = env.launch()
        check(again.wait(20) == 0, f"launch {i + 2} hands over and exits")
    first.send_signal(signal.SIGTERM)  # an orderly quit, as the tray's "Quitter"
    check(first.wait(20) == 0, "the quit ends with code 0")
    check(boot_entries(env) is None, f"clean ends leave nothing behind: {boot_entries(env)}")
    last = env.launch()
    wait_for(lambda: env.log_text().count("App launch") >= 2, 30, "the last launch line")
    env.wait_window("viewable")
    time.sleep(1)
    log = env.log_text()
    check(CRASH_LINE not in log, "no crash loop after clean ends")
    check("App launch — is_autostart: false — crash_loop: true" not in log, "the verdict stays false")
    text = env.autostart_entry.read_text()
    check("Hidden=true" not in text and "X-GNOME-Autostart-enabled=true" in text, f"start at login still on: {text}")
    check(last.poll() is None, "the last launch keeps running")


def test_placement_on_screen(env, opts):
    """A saved placement is applied where the screen (1600x1000) shows it, else the window is centred."""
    state_file = env.config / IDENTIFIER / ".window-state.json"
    state_file.parent.mkdir(parents=True, exist_ok=True)

    def geometry():
        r = subprocess.run([env.xwin, "geometry", "Tunevara"], env=env.env, capture_output=True, text=True, timeout=10)
        return [int(v) for v in r.stdout.split()] if r.returncode == 0 else None

    for saved, expected in (((1000, 700, 100, 50), [100, 50, 1000, 700]),  # fits: as saved
                            ((1000, 700, 5000, 4000), [160, 100, 1280, 800]),  # on a monitor that is gone
                            ((3000, 2000, 0, 0), [160, 100, 1280, 800])):  # larger than the screen
        w, h, x, y = saved
        state_file.write_text(json.dumps({"main": {"width": w, "height": h, "x": x, "y": y, "maximized": False,
                                                   "visible": True, "decorated": True, "fullscreen": False}}))
        proc = env.launch()
        env.wait_window("viewable")
        wait_for(lambda: geometry() == expected, 15, f"the window at {expected} for {saved}, got {geometry()}")
        proc.send_signal(signal.SIGTERM)
        check(proc.wait(20) == 0, "an orderly quit")
        env.wait_window("absent", timeout=15)


def test_crash_loop(env, opts):
    for i in range(3):
        proc = env.launch()
        # Killed as soon as it has started: a launch that dies early, as in a crash loop.
        wait_for(lambda: env.log_text().count("App launch") >= i + 1, 30, f"launch {i + 1}")
        if i == 0:
            wait_for(env.autostart_entry.exists, 10, "start at login switched on by the first run")
        kill(proc, signal.SIGKILL)
    check(env.autostart_entry.exists(), "the first run switched start at login on")
    # The owner is told through the desktop's notification service (a stand-in on the session bus).
    told = env.root / "notifications.txt"
    service = subprocess.Popen(["/usr/bin/python3", str(Path(__file__).resolve().parent / "notification_server.py"),
                                str(told)], env=env.env, stdout=subprocess.PIPE, text=True)
    env.procs.append(service)
    check(service.stdout.readline().strip() == "ready", "the stand-in notification service")
    fourth = env.launch()
    wait_for(lambda: CRASH_LINE in env.log_text(), 30, "the crash-loop line")
    check("App launch — is_autostart: false — crash_loop: true" in env.log_text(), "launch line with the verdict")
    # Switched off, and the entry kept with Hidden=true so the owner's "no" survives a lost settings.json.
    wait_for(lambda: env.autostart_entry.exists() and "Hidden=true" in env.autostart_entry.read_text(), 10,
             "the autostart entry switched off")
    wait_for(lambda: "Start at login switched off after a crash loop; the owner was notified" in env.log_text(), 10,
             "the reaction logged")

    def stored_false():
        try:
            return json.loads(env.settings_file.read_text()).get("autostart_enabled") is False
        except (OSError, ValueError):
            return False

    wait_for(stored_false, 10, "autostart_enabled false in settings.json")
    wait_for(told.read_text, 15, "a notification")
    check(told.read_text().startswith("Tunevara : démarrage automatique désactivé|Tunevara s'est arrêté plusieurs fois")
          and "Paramètres → Démarrage" in told.read_text(), f"the French notification: {told.read_text()!r}")
    check(fourth.poll() is None, "the fourth launch keeps running")


def test_boot_crash_cleanup(env, opts):
    proc = env.launch()
    wait_for(lambda: boot_entries(env), 20, "the launch recorded")
    time.sleep(25)
    check(env.boot_crash_file.exists(), "the file stays before 30 s")
    wait_for(lambda: not env.boot_crash_file.exists(), 15, "the boot-crash file deleted")
    wait_for(lambda: CLEARED_LINE in env.log_text(), 5, "the clean-up line")
    check(proc.poll() is None, "the host keeps running")


FIRST_RUN_TOAST = "Tunevara démarrera avec votre PC. Modifiable dans Réglages → Démarrage."
PAGE_CRASH_LOOP_LINE = "[Desktop IPC] crash loop detected at start-up"


def test_startup_events(env, opts):
    """The first-run toast and the crash-loop event, sent while the page loads, reach the real page."""
    now = int(time.time())
    env.boot_crash_file.parent.mkdir(parents=True, exist_ok=True)
    env.boot_crash_file.write_text(json.dumps([now - 20, now - 10, now - 5]))
    wd = WebDriver(env)
    try:
        wd.wait_loaded()
        toasts = wait_for(lambda: wd.execute(
            "return [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent).join('|')"),
            30, "the first-run toast in the page")
        check(FIRST_RUN_TOAST in toasts, f"first-run toast text: {toasts!r}")
        check("Compris" in toasts, f"first-run toast button: {toasts!r}")
        check(CRASH_LINE in env.log_text(), "the host saw the crash loop")
        # The page's own listener logged it (the page's console reaches the host's output in test runs).
        wait_for(lambda: PAGE_CRASH_LOOP_LINE in (env.root / "webdriver.log").read_text(errors="replace"), 15,
                 "the crash-loop event handled by the page")
    finally:
        wd.quit()


MENU_PATH = "/org/ayatana/NotificationItem/com_tunevara_desktop/Menu"
ITEM_PATH = "/org/ayatana/NotificationItem/com_tunevara_desktop"


def gdbus(env, *args):
    r = subprocess.run(["gdbus", "call", "--session", "--timeout", "5", *args], env=env.env, capture_output=True,
                       text=True, timeout=20)
    return r.returncode, r.stdout + r.stderr


def tray_connection(env, pid):
    """The host's bus connection that exports the tray menu, with the menu's items by label."""
    _, names = gdbus(env, "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
                     "--method", "org.freedesktop.DBus.ListNames")
    for name in re.findall(r"'(:1\.\d+)'", names):
        _, owner = gdbus(env, "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
                         "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", name)
        if f"uint32 {pid}," not in owner:
            continue
        rc, layout = gdbus(env, "--dest", name, "--object-path", MENU_PATH, "--method",
                           "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]")
        if rc == 0:
            items = re.findall(r"\((\d+), \{(?:'enabled': <true>, )?'(label|type)': <'([^']*)'>", layout)
            return name, [(int(i), value) for i, _, value in items]
    return None


def test_tray(env, opts):
    wd = WebDriver(env)
    try:
        wd.wait_loaded()
        host_pid = children_of(wd.proc.pid)[0]
        found = wait_for(lambda: tray_connection(env, host_pid), 30, "the tray menu on the session bus")
        name, items = found
        check([label for _, label in items] == ["Lecture / Pause", "separator", "Afficher Tunevara", "Quitter"],
              f"tray menu order {items}")
        ids = {label: i for i, label in items}
        wd.execute_async("""
const done = arguments[0];
window.__trayEvents = [];
const api = window.__TUNEVARA_INTERNALS__;
const handler = api.transformCallback((e) => window.__trayEvents.push(e.event));
api.invoke('plugin:event|listen', {event: 'tray-play-pause', target: {kind: 'Any'}, handler}).then(done, done);
""")

        def click(label):
            rc, out = gdbus(env, "--dest", name, "--object-path", MENU_PATH, "--method",
                            "com.canonical.dbusmenu.Event", "--", str(ids[label]), "clicked", "<0>", "0")
            check(rc == 0, f"click {label}: {out}")

        click("Lecture / Pause")
        wait_for(lambda: wd.execute("return window.__trayEvents.length") == 1, 10, "tray-play-pause in the page")
        # The middle click (secondary activation) toggles the window, as the primary click does elsewhere.
        env.wait_window("viewable")
        rc, out = gdbus(env, "--dest", name, "--object-path", ITEM_PATH, "--method",
                        "org.kde.StatusNotifierItem.SecondaryActivate", "0", "0")
        check(rc == 0, f"SecondaryActivate: {out}")
        env.wait_window("unmapped", timeout=10)
        gdbus(env, "--dest", name, "--object-path", ITEM_PATH, "--method",
              "org.kde.StatusNotifierItem.SecondaryActivate", "0", "0")
        env.wait_window("viewable", timeout=10)
        click("Afficher Tunevara")
        check(env.window_state() == "viewable", "show keeps the window shown")
        check(wd.execute("return window.__trayEvents.length") == 1, "show sends no event")
        click("Quitter")
        wait_for(lambda: not Path(f"/proc/{host_pid}").exists() or
                 Path(f"/proc/{host_pid}/stat").read_text().split(") ")[1].startswith("Z"), 15, "the host to exit")
    finally:
        wd.quit()


class UpdateServer:
    """Serves one manifest, one package, and a slow endless-looking download on 127.0.0.1."""

    def __init__(self):
        self.manifest = b"{}"
        self.package = b""
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if self.path == "/slow":
                    return self.slow()
                body = outer.package if self.path == "/package" else outer.manifest
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def slow(self):
                self.send_response(200)
                self.send_header("Content-Length", str(1000 * 1024))
                self.end_headers()
                try:
                    for _ in range(1000):
                        self.wfile.write(b"x" * 1024)
                        self.wfile.flush()
                        time.sleep(0.05)
                except OSError:
                    pass

            def log_message(self, *a):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def sign(env, key, payload):
    pkg = env.root / "package.bin"
    pkg.write_bytes(payload)
    subprocess.run(["minisign", "-S", "-s", str(key), "-m", str(pkg), "-x", str(pkg) + ".minisig"],
                   check=True, capture_output=True, timeout=20)
    return (Path(str(pkg) + ".minisig")).read_text()


def test_updater(env, opts):
    import base64
    fixtures = Path(opts.fixtures) / "updater"
    app_dir = env.root / "app"
    app_dir.mkdir()
    installed = app_dir / "tunevara"
    shutil.copy2(env.binary, installed)
    original = hashlib.sha256(installed.read_bytes()).hexdigest()
    server = UpdateServer()
    endpoint = f"http://127.0.0.1:{server.port}/v1/{{{{target}}}}/{{{{arch}}}}/{{{{current_version}}}}"
    other_key = env.root / "other.key"
    subprocess.run(["minisign", "-G", "-W", "-p", str(env.root / "other.pub"), "-s", str(other_key)],
                   check=True, capture_output=True, timeout=20)
    wd = WebDriver(env, binary=installed, extra_env={"TUNEVARA_TEST_UPDATE_ENDPOINT": endpoint})
    script = """
const done = arguments[0];
const api = window.__TUNEVARA_INTERNALS__;
const events = [];
api.invoke('plugin:updater|check', {}).then((u) => {
  if (!u) return done({none: true});
  const onEvent = api.transformCallback((m) => events.push(m.event));
  return api.invoke('plugin:updater|download_and_install', {onEvent, rid: u.rid})
    .then(() => done({installed: u.version, events}), (e) => done({error: String(e), events}));
}, (e) => done({error: String(e)}));
"""

    def manifest(version, signature, flat=False):
        entry = {"url": f"http://127.0.0.1:{server.port}/package", "signature": signature}
        doc = {"version": version, "notes": "Corrections", "pub_date": "2026-01-01T00:00:00Z"}
        if flat:
            doc.update(entry)
        else:
            doc["platforms"] = {f"linux-{platform.machine()}": entry}
        return json.dumps(doc).encode()

    try:
        wd.wait_loaded()
        # The "new version" records the arguments it was started with, then ends.
        restarted = env.root / "restarted-args"
        payload = (f"#!/bin/sh\nprintf '%s\\n' \"$@\" > '{restarted}'\nexit 0\n").encode() + b"#" + b"x" * 200000
        # A package signed by another key is refused and nothing changes.
        server.package = payload
        server.manifest = manifest("0.2.0", sign(env, other_key, payload))
        bad = wd.execute_async(script)
        check("error" in bad and "refusée" in bad["error"], f"wrong key must be refused: {bad}")
        # A tampered package is refused too.
        good_sig = sign(env, fixtures / "test.key", payload)
        server.package = payload + b"tampered"
        server.manifest = manifest("0.2.0", base64.b64encode(good_sig.encode()).decode(), flat=True)
        tampered = wd.execute_async(script)
        check("error" in tampered and "refusée" in tampered["error"], f"tampered package: {tampered}")
        check(hashlib.sha256(installed.read_bytes()).hexdigest() == original, "nothing installed after refusals")
        leftovers = [p.name for p in app_dir.iterdir() if p.name != "tunevara"]
        check(not leftovers, f"no download left behind: {leftovers}")
        # A downgrade is not offered.
        server.package = payload
        server.manifest = manifest("0.0.9", good_sig)
        check(wd.execute_async(script) == {"none": True}, "a downgrade is not offered")
        # A corrupt manifest is an error.
        server.manifest = b"{not json"
        corrupt = wd.execute_async(script)
        check("error" in corrupt, f"corrupt manifest: {corrupt}")
        # The good one installs.
        server.manifest = manifest("0.2.0", base64.b64encode(good_sig.encode()).decode())
        ok = wd.execute_async(script)
        check(ok.get("installed") == "0.2.0", f"good update: {ok}")
        check("Started" in ok["events"] and "Progress" in ok["events"] and ok["events"][-1] == "Finished",
              f"progress events {ok['events']}")
        check(installed.read_bytes() == payload, "the installed executable was replaced")
        check(installed.stat().st_mode & 0o111, "the new executable is executable")
        check("refused" in env.log_text(), "refusals are logged")
        # The host restarts by itself into the new executable, with the same arguments.
        wait_for(restarted.exists, 20, "the restart into the new version")
        check("--test-automation" in restarted.read_text().split("\n"), f"same arguments: {restarted.read_text()!r}")
        check("Restarting into the installed update" in env.log_text(), "the restart is logged")
        check((env.config / IDENTIFIER / ".window-state.json").exists(), "the window placement was saved first")
    finally:
        wd.quit()
        server.close()


def test_quit_during_download(env, opts):
    """Quitting while an update downloads ends the host cleanly: exit code 0, nothing left behind."""
    app_dir = env.root / "app"
    app_dir.mkdir()
    installed = app_dir / "tunevara"
    shutil.copy2(env.binary, installed)
    exit_file = env.root / "exit-code"
    wrapper = env.root / "run-host.sh"
    wrapper.write_text(f"#!/bin/sh\n'{installed}' \"$@\"\necho $? > '{exit_file}'\n")
    wrapper.chmod(0o755)
    server = UpdateServer()
    server.manifest = json.dumps({"version": "0.2.0", "url": f"http://127.0.0.1:{server.port}/slow",
                                  "signature": "unused"}).encode()
    endpoint = f"http://127.0.0.1:{server.port}/v1/{{{{target}}}}/{{{{arch}}}}/{{{{current_version}}}}"
    wd = WebDriver(env, binary=wrapper, extra_env={"TUNEVARA_TEST_UPDATE_ENDPOINT": endpoint})
    try:
        wd.wait_loaded()
        started = wd.execute_async("""
const done = arguments[0];
const api = window.__TUNEVARA_INTERNALS__;
api.invoke('plugin:updater|check', {}).then((u) => {
  api.invoke('plugin:updater|download_and_install', {rid: u.rid}).catch(() => {});
  done(u.version);
}, (e) => done({error: String(e)}));
""")
        check(started == "0.2.0", f"the update check: {started}")
        wait_for(lambda: any(p.name.startswith(".tunevara.update-") for p in app_dir.iterdir()), 20,
                 "the download to start")
        try:
            wd.execute("window.__TUNEVARA_INTERNALS__.invoke('quit_app', {}); return null;")
        except Failure:
            pass  # the session may end with the host before it answers
        wait_for(exit_file.exists, 20, "the host to exit")
        check(exit_file.read_text().strip() == "0", f"exit code {exit_file.read_text().strip()}")
        leftovers = [p.name for p in app_dir.iterdir() if p.name != "tunevara"]
        check(not leftovers, f"no partial download left behind: {leftovers}")
    finally:
        wd.quit()
        server.close()


DEVSERVICE_DIR = Path(__file__).resolve().parents[3] / "devservice"


def start_devservice(env):
    """The local stand-in service on a free loopback port, ended with the test's processes."""
    data = env.root / "devservice-data"
    data.mkdir()
    out = open(env.root / "devservice.log", "wb")
    proc = subprocess.Popen(
        [shutil.which("node") or "node", "--import", "tsx", "src/main.ts"], cwd=DEVSERVICE_DIR,
        env={**env.env, "PORT": "0", "HOST": "127.0.0.1", "DATA_DIR": str(data), "DEVSERVICE_QUIET": "1"},
        stdout=out, stderr=subprocess.STDOUT)
    env.procs.append(proc)
    log = env.root / "devservice.log"
    match = wait_for(lambda: re.search(r"listening on (http://127\.0\.0\.1:\d+)", log.read_text(errors="replace")),
                     30, "the stand-in service")
    return match.group(1)


def guest_certificate(service):
    """Completes the guest's identity on the stand-in, then fetches its certificate PDF."""
    import urllib.request
    identity = {"legalName": "SAS Le Comptoir", "siret": "73282932000074", "representativeName": "Claire Martin",
                "address": "12 rue de la Paix, 75002 Paris", "sonorizedZones": "Salle"}
    auth = {"Authorization": "Bearer anon-bearer"}
    request = urllib.request.Request(
        f"{service}/api/trpc/businessProfile.setEstablishmentIdentity?batch=1", method="POST",
        data=json.dumps({"0": {"json": identity}}).encode(), headers={**auth, "Content-Type": "application/json"})
    answer = json.loads(urllib.request.urlopen(request, timeout=10).read())
    number = answer[0]["result"]["data"]["json"]["certificateNumber"]
    pdf = urllib.request.urlopen(urllib.request.Request(f"{service}/api/certificate/download", headers=auth),
                                 timeout=10).read()
    return number, pdf


def test_certificate_saved(env, opts):
    """The page hands the certificate to save_file: it lands in the user's downloads folder, whole."""
    import base64
    downloads = env.home / "Téléchargements"
    (env.config / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="$HOME/Téléchargements"\n')
    number, pdf = guest_certificate(start_devservice(env))
    check(pdf.startswith(b"%PDF-"), "the stand-in serves a PDF")
    wd = WebDriver(env)
    try:
        wd.wait_loaded()
        data = base64.b64encode(pdf).decode()
        name = f"certificat-tunevara-{number}.pdf"
        first = wd.invoke("save_file", {"name": name, "data": data})
        check(first == {"ok": str(downloads / name)}, f"saved in the downloads folder: {first}")
        check((downloads / name).read_bytes() == pdf, "the file holds the certificate's bytes")
        again = wd.invoke("save_file", {"name": "../../" + name, "data": data})
        second = downloads / f"certificat-tunevara-{number} (1).pdf"
        check(again == {"ok": str(second)}, f"a second copy beside the first, never outside: {again}")
        check((downloads / name).read_bytes() == pdf and second.read_bytes() == pdf, "neither copy overwritten")
        refused = wd.invoke("save_file", {"name": name, "data": "not base64!"})
        check("error" in refused and "illisible" in refused["error"], f"unreadable content refused: {refused}")
    finally:
        wd.quit()


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("name", choices=sorted(TESTS))
    parser.add_argument("--binary", required=True)
    parser.add_argument("--xwin", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--dist", required=True)
    opts = parser.parse_args()
    env = Env(opts.binary, opts.xwin)
    ok = False
    try:
        TESTS[opts.name](env, opts)
        ok = True
    except Failure as e:
        print(f"FAIL {opts.name}: {e}")
    finally:
        if not ok:
            env.dump_logs()
        env.cleanup()
    print(f"{'PASS' if ok else 'FAIL'} {opts.name}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
