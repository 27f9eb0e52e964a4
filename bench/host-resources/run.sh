#!/usr/bin/env bash
# Host resource benchmark: cold start, idle in the tray and playing, beside
# Chromium --app and GStreamer playbin. Prints figures only.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec scripts/headless.sh --audio -- python3 bench/host-resources/run.py \
  --binary "${HOST_BIN:-build/host/tunevara}" --dist "${WEB_DIST:-web/dist}" "$@"
