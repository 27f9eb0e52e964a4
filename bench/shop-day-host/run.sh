#!/usr/bin/env bash
# A shop day on the desktop host hidden in the tray: the session's sound server
# restarts every simulated hour. Prints figures only.
#   SERVER_RESTARTS=6 RESTART_EVERY=45 OUTAGE=3 bench/shop-day-host/run.sh
set -uo pipefail
cd "$(dirname "$0")/../.."
host_bin=${HOST_BIN:-build/host/tunevara}
if [[ ! -x "$host_bin" ]]; then
  echo "(desktop host not built: no shop-day benchmark)"
  exit 0
fi
exec scripts/headless.sh -- python3 bench/shop-day-host/sound_server.py --binary "$host_bin" "$@"
