#!/usr/bin/env bash
# Package benchmark: sizes of the .deb and the .tar.gz, and the packaged app's
# cold start to the page's load event beside the build tree's executable.
# Prints figures only.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec scripts/headless.sh -- python3 bench/package/run.py --build-dir "${HOST_BUILD:-build/host}" "$@"
