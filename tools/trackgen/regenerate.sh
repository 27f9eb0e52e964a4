#!/usr/bin/env bash
# Rebuilds the generator and regenerates the committed catalog audio and covers
# under web/public/. Deterministic: the same seed gives byte-identical files.
#   tools/trackgen/regenerate.sh            # audio and covers
#   tools/trackgen/regenerate.sh audio      # audio only (about a minute on two cores)
#   tools/trackgen/regenerate.sh covers     # covers only
set -euo pipefail
cd "$(dirname "$0")/../.."
what="${1:-all}"
cmake -S tools/trackgen -B build/trackgen -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/trackgen -j 2 >/dev/null
if [[ "$what" == all || "$what" == audio ]]; then
  build/trackgen/trackgen audio --out web/public/audio --jobs 2
fi
if [[ "$what" == all || "$what" == covers ]]; then
  build/trackgen/trackgen covers --out web/public/covers
fi
