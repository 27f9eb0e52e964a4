#!/usr/bin/env bash
# Accelerated all-day soak of the player (Chromium). Prints figures only.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=${BENCH_DIST:-/tmp/tv-bench-dist}
if [[ ! -f "$dist/index.html" ]]; then
  (cd "$here/../../web" && npx vite build --outDir "$dist" --emptyOutDir >/dev/null) || exit 1
fi
timeout 1800 node "$here/soak.mjs" "$dist"
