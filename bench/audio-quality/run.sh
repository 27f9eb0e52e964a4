#!/usr/bin/env bash
# Audio quality of the player: loudness across each crossfade, silence at each
# hand-over, sample steps at skips and seeks, lateness of each fade start; page
# shown and hidden. Chromium first (AudioWorklet tap on the master, sine tones
# then catalog tracks), then the desktop host (PulseAudio null sink monitor,
# hidden in the tray for HIDDEN_MINUTES, CPU share of its process tree).
# Prints figures only.
#   TUNEVARA_TONES_BIN: a host binary built over a dist whose /audio/ files are
#   sine tones (exact figures); TUNEVARA_BIN: the normal host (catalog tracks).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dist=${BENCH_DIST:-/tmp/tv-bench-dist}
if [[ ! -f "$dist/index.html" ]]; then
  (cd "$root/web" && npx vite build --outDir "$dist" --emptyOutDir >/dev/null) || exit 1
fi
echo "## Chromium"
timeout 1500 node "$here/chromium.mjs" "$dist" all both
xwin=${TUNEVARA_XWIN:-$root/build/host/tests/tv_xwin}
if [[ -n "${TUNEVARA_TONES_BIN:-}" && -x "${TUNEVARA_TONES_BIN}" ]]; then
  echo "## Desktop host, sine-tone tracks"
  timeout 2400 bash "$root/scripts/headless.sh" --audio -- python3 "$here/host.py" --binary "$TUNEVARA_TONES_BIN" \
    --xwin "$xwin" --natural --label "sine tones 440/660 Hz"
fi
host=${TUNEVARA_BIN:-$root/build/host/tunevara}
if [[ -x "$host" ]]; then
  echo "## Desktop host, catalog tracks"
  timeout 2400 bash "$root/scripts/headless.sh" --audio -- python3 "$here/host.py" --binary "$host" --xwin "$xwin" \
    --label "catalog tracks"
  echo "## Desktop host, CPU by process and thread"
  timeout 600 bash "$root/scripts/headless.sh" --audio -- python3 "$here/host_cpu.py" --binary "$host" --xwin "$xwin"
else
  echo "## Desktop host: no binary at $host (make build first)"
fi
