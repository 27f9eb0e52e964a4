#!/usr/bin/env bash
# Runs every benchmark under bench/ (each prints its figures; none asserts anything).
set -uo pipefail
cd "$(dirname "$0")/.."
for run in bench/*/run.sh; do
  [[ -x "$run" ]] || continue
  echo "=== ${run%/run.sh} ==="
  timeout 3600 "$run" || echo "(${run} exited with $?)"
done
