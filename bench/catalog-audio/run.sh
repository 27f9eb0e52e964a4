#!/usr/bin/env bash
# Loudness, true peak and tempo of the committed catalog audio. Prints only.
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v ffmpeg >/dev/null || { echo "catalog-audio: ffmpeg is required" >&2; exit 1; }
exec node bench/catalog-audio/analyze.mjs "$@"
