"""Reading a recording of the null sink: which sine tones sound, where the sound
stops, where it clicks. Shared by the audio end-to-end tests and benchmarks."""
import math
import struct
import subprocess
import time

RATE = 48000
WINDOW = 480  # 10 ms


class Recorder:
    """parecord on the null sink's monitor, mono 16-bit at 48 kHz."""

    def __init__(self, env, path, aligned=False):
        """aligned: at() counts from parecord's first sample (it may take a while to start on a busy
        machine), so marks taken with at() fall where the samples are; otherwise from the launch."""
        self.path = path
        self.proc = subprocess.Popen(["parecord", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
                                      "--latency-msec=20", "-d", "tunevara_null.monitor", str(path)], env=env.env)
        env.procs.append(self.proc)
        self.started = time.monotonic()
        deadline = self.started + 5
        while aligned and time.monotonic() < deadline:
            size = path.stat().st_size if path.exists() else 0
            if size > 0:
                self.started = time.monotonic() - size / 2 / RATE
                break
            time.sleep(0.005)

    def at(self):
        return time.monotonic() - self.started

    def stop(self):
        self.proc.terminate()
        self.proc.wait(5)
        data = self.path.read_bytes()
        return struct.unpack(f"<{len(data) // 2}h", data[: len(data) // 2 * 2])


def tone_level(samples, freq):
    """dBFS of one frequency in a block (Goertzel)."""
    n = len(samples)
    k = 2 * math.cos(2 * math.pi * freq / RATE)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    amp = 2 * math.sqrt(max(power, 0)) / n / 32768
    return 20 * math.log10(amp) if amp > 0 else -200


def tones(samples, start_s, end_s, step=0.1):
    """[(t, dB 440, dB 660)] over [start, end)."""
    out = []
    t = start_s
    while t + step <= end_s:
        block = samples[int(t * RATE): int((t + step) * RATE)]
        if len(block) < step * RATE:
            break
        out.append((t, tone_level(block, 440), tone_level(block, 660)))
        t += step
    return out


def silences(samples, start_s, end_s, floor_db=-50, longest=True):
    """Longest run (s) of 10 ms windows below floor_db between start and end, or
    (longest=False) how many such runs there are (dropouts)."""
    best = run = runs = 0
    floor = 32768 * 10 ** (floor_db / 20)
    for i in range(int(start_s * RATE), int(end_s * RATE) - WINDOW, WINDOW):
        block = samples[i: i + WINDOW]
        rms = math.sqrt(sum(x * x for x in block) / len(block))
        run = run + 1 if rms < floor else 0
        runs += run == 1
        best = max(best, run)
    return best * WINDOW / RATE if longest else runs


def clicks(samples, start_s, end_s):
    """Second-difference spikes more than 10x the loudest tone's own (at 660 Hz, -18 dBFS)."""
    own = 32768 * 10 ** (-18 / 20) * (2 * math.pi * 660 / RATE) ** 2
    found, last = [], -1
    lo, hi = max(1, int(start_s * RATE)), min(len(samples) - 1, int(end_s * RATE))
    for i in range(lo, hi):
        if abs(samples[i + 1] - 2 * samples[i] + samples[i - 1]) > 10 * own and i - last > RATE // 20:
            found.append(i / RATE)
            last = i
    return found
