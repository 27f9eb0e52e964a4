#!/usr/bin/env bash
# Audio quality of the player: loudness across each crossfade, silence at each
# hand-over, sample steps at skips and seeks, lateness of each fade start; page
# shown and hidden. Chromium (AudioWorklet tap on the master), then the desktop
# host (PulseAudio null sink monitor) when its binary exists. Prints figures only.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dist=${BENCH_DIST:-/tmp/tv-bench-dist}
if [[ ! -f "$dist/index.html" ]]; then
  (cd "$root/web" && npx vite build --outDir "$dist" --emptyOutDir >/dev/null) || exit 1
fi
echo "## Chromium"
timeout 1500 node "$here/chromium.mjs" "$dist" all both
host=${TUNEVARA_BIN:-$root/build/host/tunevara}
if [[ -x "$host" ]]; then
  echo "## Desktop host"
  timeout 2400 bash "$root/scripts/headless.sh" --audio -- python3 "$here/host.py" --binary "$host"
else
  echo "## Desktop host: no binary at $host (make build first)"
fi
