#!/usr/bin/env bash
# One opening day of a shop (08:00–22:00) in Chromium, page hidden, clock
# accelerated: minutes of music per hour against what the grid asks for, and
# every silence with its cause. Prints figures only.
#   SHOPDAY_FAULTS=0 runs the day without the injected screen failure and bad stored values.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=${BENCH_DIST:-/tmp/tv-bench-dist}
if [[ ! -f "$dist/index.html" ]]; then
  (cd "$here/../../web" && npx vite build --outDir "$dist" --emptyOutDir >/dev/null) || exit 1
fi
TZ=${TZ:-Europe/Paris} timeout 1200 node "$here/shop-day.mjs" "$dist"
