#!/usr/bin/env bash
# A week of hand-overs in the desktop host hidden in the tray. Prints figures only.
#   SOAK_HANDOVERS=1400 bench/soak/run_host.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
exec scripts/headless.sh --audio -- python3 bench/soak/host.py --binary "${HOST_BIN:-build/host/tunevara}" "$@"
