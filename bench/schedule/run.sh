#!/usr/bin/env bash
# A simulated week of the armed schedule in Chromium, page hidden (accelerated clock).
# Prints figures only.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=${BENCH_DIST:-/tmp/tv-bench-dist}
if [[ ! -f "$dist/index.html" ]]; then
  (cd "$here/../../web" && npx vite build --outDir "$dist" --emptyOutDir >/dev/null) || exit 1
fi
TZ=${TZ:-Europe/Paris} timeout 3000 node "$here/schedule.mjs" "$dist"
