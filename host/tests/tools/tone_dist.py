#!/usr/bin/env python3
"""Copies a front-end dist and replaces every /audio/ track with a sine tone
(WAV data under the track's own name; the decoder finds the format by content):
tracks alternate 440 Hz and 660 Hz at -18 dBFS, 48 kHz mono, SECONDS long,
except the_trip.mp3, which is left corrupt (bytes no decoder reads) for the
error tests.
A host built over this dist plays exact tones, so tests and benchmarks can tell
the outgoing track from the incoming one in a recording.

  tone_dist.py <dist> <out-dir> [seconds]"""
import math
import shutil
import struct
import sys
import wave
from pathlib import Path

RATE = 48000
AMPLITUDE = 10 ** (-18 / 20)
FREQUENCIES = (440.0, 660.0)
CORRUPT = "the_trip.mp3"


def tone(path, freq, seconds):
    n = int(RATE * seconds)
    step = 2 * math.pi * freq / RATE
    frames = b"".join(struct.pack("<h", int(round(32767 * AMPLITUDE * math.sin(step * i)))) for i in range(n))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    src, out = Path(sys.argv[1]), Path(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 12.0
    if out.exists():
        shutil.rmtree(out)
    shutil.copytree(src, out)
    tracks = sorted((out / "audio").glob("*.mp3"))
    # Catalog order of the files is alphabetical here; the tone of a file is fixed by its rank.
    for i, track in enumerate(tracks):
        if track.name == CORRUPT:
            track.write_bytes(b"ID3\x04\x00\x00" + bytes(range(256)) * 64)
        else:
            tone(track, FREQUENCIES[i % 2], seconds)
    print(f"{len(tracks)} tone tracks of {seconds:g} s in {out}")


if __name__ == "__main__":
    main()
