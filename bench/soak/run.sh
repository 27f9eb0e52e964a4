#!/usr/bin/env bash
# Accelerated soak of the player: all day in Chromium, then a week of
# hand-overs in the desktop host hidden in the tray (when it is built).
# Prints figures only.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=${BENCH_DIST:-/tmp/tv-bench-dist}
if [[ ! -f "$dist/index.html" ]]; then
  (cd "$here/../../web" && npx vite build --outDir "$dist" --emptyOutDir >/dev/null) || exit 1
fi
timeout 1800 node "$here/soak.mjs" "$dist"
host_bin=${HOST_BIN:-$here/../../build/host/tunevara}
if [[ -x "$host_bin" ]]; then
  HOST_BIN="$host_bin" timeout 4000 "$here/run_host.sh"
else
  echo "(desktop host not built: no host soak)"
fi
