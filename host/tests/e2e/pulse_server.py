"""A session sound server that a test stops and starts at will: PulseAudio with
the null sink `tunevara_null` (as scripts/headless.sh --audio sets it up), on a
socket in the test's own runtime folder. The host and parecord reach it through
PULSE_SERVER; clients never spawn a server of their own."""
import subprocess
import time


class PulseServer:
    def __init__(self, env):
        self.env = env
        self.dir = env.root / "pulse"
        self.dir.mkdir(exist_ok=True)
        self.socket = self.dir / "native"
        self.proc = None
        self.starts = 0
        (self.dir / "client.conf").write_text("autospawn = no\n")
        (self.dir / "server.pa").write_text(
            f"load-module module-native-protocol-unix socket={self.socket} auth-anonymous=1\n"
            "load-module module-null-sink sink_name=tunevara_null rate=48000"
            " sink_properties=device.description=Tunevara-null\n"
            "set-default-sink tunevara_null\n"
            "set-default-source tunevara_null.monitor\n")
        env.env["PULSE_SERVER"] = f"unix:{self.socket}"
        env.env["PULSE_CLIENTCONFIG"] = str(self.dir / "client.conf")

    @property
    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def start(self, timeout=15):
        if self.running:
            return
        self.starts += 1
        log = open(self.dir / f"pulse-{self.starts}.log", "wb")
        self.proc = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
             "-F", str(self.dir / "server.pa"), "--use-pid-file=no", "--system=no", "--log-target=stderr"],
            env=self.env.env, stdout=log, stderr=subprocess.STDOUT)
        self.env.procs.append(self.proc)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if subprocess.run(["pactl", "info"], env=self.env.env, capture_output=True).returncode == 0:
                return
            time.sleep(0.05)
        raise RuntimeError("PulseAudio did not start")

    def stop(self):
        """Ends the server by its PID, as a crash or a restart of the session's sound would."""
        if not self.running:
            return
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(5)
        self.socket.unlink(missing_ok=True)
