#!/usr/bin/env python3
"""Sizes of the installable packages and the cold start of the packaged app.
Prints figures; asserts nothing.

Builds both packages with CPack from the host's build folder (as `make package`
does), unpacks the .deb without installing it, and starts, in turn, the
packaged executable and the build tree's own executable (the anchor), each in a
fresh home, from process launch to the page's load event."""
import argparse
import importlib.util
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "host" / "tests" / "e2e"))
from harness import Env, WebDriver  # noqa: E402

# The load-event clock of the host resource benchmark.
_spec = importlib.util.spec_from_file_location(
    "host_resources", Path(__file__).resolve().parents[1] / "host-resources" / "run.py")
_host_resources = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_host_resources)
load_event_epoch_ms = _host_resources.load_event_epoch_ms


def cold_start_ms(binary):
    env = Env(binary, None)
    try:
        t0 = time.time() * 1000
        wd = WebDriver(env, binary=binary)
        try:
            return load_event_epoch_ms(wd) - t0
        finally:
            wd.quit()
    finally:
        env.cleanup()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--runs", type=int, default=5)
    opts = parser.parse_args()
    build = Path(opts.build_dir).resolve()
    work = Path(tempfile.mkdtemp(prefix="tunevara-bench-package-"))
    try:
        t0 = time.monotonic()
        subprocess.run(["cpack", "-B", str(work / "out")], cwd=build, check=True, capture_output=True)
        packaging_s = time.monotonic() - t0
        deb = next((work / "out").glob("tunevara_*.deb"))
        tar = next((work / "out").glob("tunevara-*.tar.gz"))
        subprocess.run(["dpkg-deb", "-x", str(deb), str(work / "deb")], check=True)
        packaged = work / "deb" / "usr" / "bin" / "tunevara"
        anchor = build / "tunevara"

        print(f"make package (cpack, both packages): {packaging_s:.1f} s")
        print(f"{deb.name:45s} {deb.stat().st_size / 1e6:7.1f} MB")
        print(f"{tar.name:45s} {tar.stat().st_size / 1e6:7.1f} MB")
        print(f"{'packaged executable (stripped)':45s} {packaged.stat().st_size / 1e6:7.1f} MB")
        print(f"{'build tree executable (with debug info)':45s} {anchor.stat().st_size / 1e6:7.1f} MB")
        print(f"cold start to the page's load event, median of {opts.runs} (min–max):")
        for name, binary in (("packaged (.deb, unpacked)", packaged), ("build tree", anchor)):
            times = [cold_start_ms(binary) for _ in range(opts.runs)]
            print(f"  {name:28s} {statistics.median(times):7.0f} ms  ({min(times):.0f}–{max(times):.0f})")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
