#!/usr/bin/env bash
# Initial JavaScript of the front end: what a window runs before its first paint,
# gzip, beside the whole build. Builds web/dist first (BUNDLE_NO_BUILD=1 measures
# the dist that is there). Prints figures only.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z "${BUNDLE_NO_BUILD:-}" ]]; then
  log=$(cd "$here/../../web" && nice npm run --silent build 2>&1) || { printf '%s\n' "$log" >&2; exit 1; }
fi
exec node "$here/initial-js.mjs" "$here/../../web/dist"
