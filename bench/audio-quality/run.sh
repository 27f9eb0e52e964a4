#!/usr/bin/env bash
# Audio quality of the player: loudness across each crossfade, silence at each
# hand-over, sample steps at skips and seeks, lateness of each fade start; page
# shown and hidden. Chromium first (AudioWorklet tap on the master, sine tones
# then catalog tracks), then the desktop host (PulseAudio null sink monitor,
# hidden in the tray for HIDDEN_MINUTES, CPU share of its process tree).
# Prints figures only.
#   TUNEVARA_TONES_BIN: a host binary built over a dist whose /audio/ files are
#   sine tones (exact figures; default build/host/tests/tunevara_tones);
#   TUNEVARA_BIN: the normal host (catalog tracks).
# Then the host's native engine beside its page's Web Audio engine, hidden in the
# tray for HIDDEN_MINUTES (default 10), on a quiet machine and with both cores busy.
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
tones=${TUNEVARA_TONES_BIN:-$root/build/host/tests/tunevara_tones}
if [[ -x "$tones" ]]; then
  for load in "" --load; do
    timeout 3600 bash "$root/scripts/headless.sh" --audio -- python3 "$here/native.py" --binary "$tones" \
      --xwin "$xwin" $load
  done
fi
if [[ -n "${TUNEVARA_TONES_BIN:-}" && -x "${TUNEVARA_TONES_BIN}" ]]; then
  echo "## Desktop host (Web Audio page), sine-tone tracks"
  TUNEVARA_WEB_AUDIO=1 timeout 2400 bash "$root/scripts/headless.sh" --audio -- python3 "$here/host.py" --binary "$TUNEVARA_TONES_BIN" \
    --xwin "$xwin" --natural --label "sine tones 440/660 Hz"
fi
host=${TUNEVARA_BIN:-$root/build/host/tunevara}
if [[ -x "$host" ]]; then
  # host.py and host_cpu.py follow the page's own engine: the host leaves the sound to it.
  echo "## Desktop host (Web Audio page), catalog tracks"
  TUNEVARA_WEB_AUDIO=1 timeout 2400 bash "$root/scripts/headless.sh" --audio -- python3 "$here/host.py" --binary "$host" --xwin "$xwin" \
    --label "catalog tracks"
  echo "## Desktop host (Web Audio page), CPU by process and thread"
  TUNEVARA_WEB_AUDIO=1 timeout 600 bash "$root/scripts/headless.sh" --audio -- python3 "$here/host_cpu.py" --binary "$host" --xwin "$xwin"
else
  echo "## Desktop host: no binary at $host (make build first)"
fi
