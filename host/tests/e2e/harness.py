"""Shared pieces of the host's end-to-end tests: a private home, the real
binary, WebKitWebDriver over plain HTTP, and process clean-up by PID."""
import argparse
import json
import os
import shutil
import signal
import sys
import socket
import subprocess
import tempfile
import time
import traceback
import urllib.error
import urllib.request
from pathlib import Path

IDENTIFIER = "com.tunevara.desktop"
TEST_FLAG = "--test-automation"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise Failure(f"timed out after {timeout}s waiting for {what}")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Env:
    """A private home with its own XDG folders and runtime folder."""

    def __init__(self, binary, xwin):
        self.root = Path(tempfile.mkdtemp(prefix="tunevara-e2e-"))
        self.binary = binary
        self.xwin = xwin
        self.home = self.root / "home"
        self.config = self.home / ".config"
        self.data = self.home / ".local" / "share"
        self.state = self.home / ".local" / "state"
        self.cache = self.home / ".cache"
        self.runtime = self.root / "runtime"
        for d in (self.config, self.data, self.state, self.cache, self.runtime):
            d.mkdir(parents=True, exist_ok=True)
        self.runtime.chmod(0o700)
        self.procs = []
        self.hosts = []  # the host processes this test launched
        self.env = dict(os.environ)
        self.env.update({
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_DATA_HOME": str(self.data),
            "XDG_STATE_HOME": str(self.state),
            "XDG_CACHE_HOME": str(self.cache),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "LANG": "fr_FR.UTF-8",
            "NO_AT_BRIDGE": "1",
        })
        # A desktop with a notification area, as the tray tests expect; a test of a
        # desktop without one stops it (stop_tray_host).
        self.tray_host = None
        if xwin and self.tray_host_binary().exists():
            self.start_tray_host()

    def tray_host_binary(self):
        return Path(self.xwin).parent / "tv_sni_watcher"

    def start_tray_host(self):
        """Owns org.kde.StatusNotifierWatcher on the session bus until stopped."""
        proc = subprocess.Popen([str(self.tray_host_binary())], env=self.env, stdout=subprocess.PIPE, text=True)
        self.procs.append(proc)
        check(proc.stdout.readline().strip() == "ready", "the tests' StatusNotifierWatcher did not start")
        self.tray_host = proc

    def stop_tray_host(self):
        if self.tray_host is not None:
            self.tray_host.terminate()
            self.tray_host.wait(10)
            self.tray_host = None
            # The bus frees the name once it has read the closed connection: wait for that,
            # so a host started next cannot still find the watcher.
            wait_for(lambda: not self.bus_name_has_owner("org.kde.StatusNotifierWatcher"), 10,
                     "the StatusNotifierWatcher name released")

    def bus_name_has_owner(self, name):
        out = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                              "--object-path", "/org/freedesktop/DBus", "--method",
                              "org.freedesktop.DBus.NameHasOwner", name],
                             env=self.env, capture_output=True, text=True, timeout=10)
        return "true" in out.stdout

    # Files of the host.
    @property
    def boot_crash_file(self):
        return self.config / "tunevara" / ".boot_crashes.json"

    @property
    def settings_file(self):
        return self.data / IDENTIFIER / "settings.json"

    @property
    def autostart_entry(self):
        return self.config / "autostart" / f"{IDENTIFIER}.desktop"

    @property
    def log_file(self):
        return self.state / IDENTIFIER / "logs" / "Tunevara.log"

    def log_text(self):
        try:
            return self.log_file.read_text(encoding="utf-8", errors="replace")
        except FileNotFoundError:
            return ""

    def local_storage(self, key):
        """The page's local-storage value under `key`, read from the webview's own database on disk
        (WebKit keeps one SQLite file per origin; values are UTF-16 text). None when absent."""
        import sqlite3
        for db in sorted((self.data / IDENTIFIER / "webview").rglob("*.localstorage")):
            try:
                with sqlite3.connect(f"file:{db}?mode=ro", uri=True, timeout=5) as con:
                    row = con.execute("SELECT value FROM ItemTable WHERE key = ?", (key,)).fetchone()
            except sqlite3.Error:
                continue
            if row:
                value = row[0]
                return value.decode("utf-16-le") if isinstance(value, bytes) else value
        return None

    def launch(self, *args, binary=None, extra_env=None):
        out = open(self.root / f"host-{len(self.procs)}.log", "wb")
        env = dict(self.env)
        env.update(extra_env or {})
        proc = subprocess.Popen([str(binary or self.binary), *args], env=env, stdout=out, stderr=subprocess.STDOUT)
        self.procs.append(proc)
        self.hosts.append(proc)
        return proc

    def window_state(self):
        r = subprocess.run([self.xwin, "state", "Tunevara"], env=self.env, capture_output=True, text=True, timeout=10)
        return r.stdout.strip()

    def wait_window(self, state, timeout=45):
        wait_for(lambda: self.window_state() == state, timeout, f"window {state}")

    def close_window(self):
        subprocess.run([self.xwin, "close", "Tunevara"], env=self.env, check=True, timeout=10)

    def cleanup(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
        shutil.rmtree(self.root, ignore_errors=True)

    def dump_logs(self):
        for f in sorted(self.root.glob("*.log")):
            print(f"--- {f.name}")
            print(f.read_text(errors="replace")[-4000:])
        print("--- Tunevara.log")
        print(self.log_text()[-4000:])


class WebDriver:
    """A WebKitWebDriver session on the host started with the test flag."""

    def __init__(self, env, binary=None, extra_env=None, args=()):
        self.env = env
        penv = dict(env.env)
        penv.update(extra_env or {})
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "Tunevara",
            "webkitgtk:browserOptions": {"binary": str(binary or env.binary), "args": [TEST_FLAG, *args]},
        }}}
        self._start("WebKitWebDriver", caps, penv, open(env.root / "webdriver.log", "wb"), env.procs)

    def _start(self, driver, caps, env=None, out=subprocess.DEVNULL, procs=None):
        """Starts the `driver` program on a free port and opens a session with `caps`."""
        self.port = free_port()
        self.proc = subprocess.Popen([driver, f"--port={self.port}"], env=env, stdout=out, stderr=subprocess.STDOUT)
        if procs is not None:
            procs.append(self.proc)
        self.base = f"http://127.0.0.1:{self.port}"
        wait_for(self._ready, 20, driver)
        answer = self._call("POST", "/session", caps, timeout=60)
        self.session = answer["value"]["sessionId"]

    def _ready(self):
        try:
            with urllib.request.urlopen(self.base + "/status", timeout=2) as r:
                return json.load(r)["value"]["ready"]
        except (OSError, ValueError, KeyError):
            return False

    def _call(self, method, path, body=None, timeout=30):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as r:
                return json.load(r)
        except urllib.error.HTTPError as e:
            raise Failure(f"WebDriver {method} {path}: {e.code} {e.read().decode(errors='replace')}") from None

    def execute(self, script, *args):
        return self._call("POST", f"/session/{self.session}/execute/sync",
                          {"script": script, "args": list(args)})["value"]

    def execute_async(self, script, *args, timeout=30):
        return self._call("POST", f"/session/{self.session}/execute/async",
                          {"script": script, "args": list(args)}, timeout=timeout + 5)["value"]

    def navigate(self, url):
        self._call("POST", f"/session/{self.session}/url", {"url": url}, timeout=30)

    def invoke(self, cmd, args=None, timeout=30):
        """Calls a host command over the real bridge: {'ok': value} or {'error': text}."""
        script = """
const [cmd, args, done] = arguments;
const t0 = Date.now();
(function wait() {
  const api = window.__TUNEVARA_INTERNALS__;
  if (!api) { if (Date.now() - t0 > 10000) done({error: 'no bridge'}); else setTimeout(wait, 50); return; }
  api.invoke(cmd, args).then((v) => done({ok: v === undefined ? null : v}), (e) => done({error: String(e)}));
})();
"""
        return self.execute_async(script, cmd, args or {}, timeout=timeout)

    def wait_loaded(self, timeout=60):
        wait_for(lambda: self.execute("return document.readyState") == "complete", timeout, "page load")

    def execute_reload(self, script, *args, timeout=60):
        """Runs `script`, which reloads the page, and waits for the new page's load event
        (the old page is marked first, so its own "complete" never counts)."""
        self.execute("window.__tvOldPage = true")
        self.execute(script, *args)

        def new_page_loaded():
            try:
                return self.execute("return !window.__tvOldPage && document.readyState === 'complete'")
            except Failure:  # no document to run in while the page changes
                return False

        wait_for(new_page_loaded, timeout, "the reloaded page")

    def quit(self):
        browsers = children_of(self.proc.pid)
        try:
            self._call("DELETE", f"/session/{self.session}", timeout=20)
        except (Failure, OSError):
            pass
        for pid in browsers:
            end_pid(pid)
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()


def kill(proc, sig=signal.SIGKILL):
    if proc.poll() is None:
        os.kill(proc.pid, sig)
        proc.wait(10)


def children_of(pid):
    """PIDs whose parent is `pid` (read from /proc)."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        ppid = int(stat.rsplit(")", 1)[1].split()[1])
        if ppid == pid:
            found.append(int(entry.name))
    return found


def end_pid(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    for _ in range(50):
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.1)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def run_one(name, test):
    """Entry point of a one-test script: the usual arguments, a private Env, PASS/FAIL and the exit code."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--xwin", required=True)
    ap.add_argument("--fixtures")
    ap.add_argument("--dist")
    opts = ap.parse_args()
    env = Env(opts.binary, opts.xwin)
    ok = False
    try:
        test(env)
        ok = True
        print(f"PASS {name}")
    except Exception:  # noqa: BLE001 - report every failure the same way
        traceback.print_exc()
        env.dump_logs()
        print(f"FAIL {name}")
    finally:
        env.cleanup()
    sys.exit(0 if ok else 1)
