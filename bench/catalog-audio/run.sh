#!/usr/bin/env bash
# Loudness (EBU R128 integrated, LRA, true peak via ffmpeg ebur128), estimated
# tempo and key of the committed catalog audio, against each record. Prints only.
#   bench/catalog-audio/run.sh [--tempo-only]   (--tempo-only skips the slower loudness pass)
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v ffmpeg >/dev/null || { echo "catalog-audio: ffmpeg is required" >&2; exit 1; }
exec node bench/catalog-audio/analyze.mjs "$@"
