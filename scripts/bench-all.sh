#!/usr/bin/env bash
# Runs every benchmark under bench/ (each prints its figures; none asserts anything).
set -uo pipefail
cd "$(dirname "$0")/.."
for run in bench/*/run.sh; do
  [[ -x "$run" ]] || continue
  echo "=== ${run%/run.sh} ==="
  timeout 3600 "$run" || echo "(${run} exited with $?)"
done
# The shop day's restarts in the desktop host (update, quick launches, quit and start at login).
echo "=== bench/shop-day-host/restarts ==="
timeout 1800 scripts/headless.sh --audio -- python3 bench/shop-day-host/restarts.py --binary "${HOST_E2E_BIN:-build/host/tests/tunevara_e2e}" \
  || echo "(bench/shop-day-host/restarts.py exited with $?)"
