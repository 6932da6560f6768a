#!/usr/bin/env bash
# Compares the videos of two working folders frame by frame (see
# ClipCompare.cpp): same files, sizes, frame counts and rates, and decoded
# frames at least 40 dB PSNR apart (or --min-psnr DB).
#   tools/media/clipgen/compare_clips.sh [--min-psnr DB] <reference folder> <folder>
# Builds the clipcompare tool in $BUILD_DIR (default build/) first.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target clipcompare >/dev/null
exec "$build/tools/media/clipgen/clipcompare" "$@"
