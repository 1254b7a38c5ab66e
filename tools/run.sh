#!/usr/bin/env bash
# Builds the player and the sample project's data folder, and runs the player
# on it. Arguments go to the player (see --help); without any, it runs 300
# frames (10 seconds) and writes every 60th presented frame as a PNG file
# into $BUILD_DIR/frames.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash tools/build.sh --target dazaz-player
if [ "$#" -eq 0 ]; then
    set -- --frames 300 --png-dir "$BUILD_DIR/frames" --png-every 60
fi
exec "$BUILD_DIR/Classes/dazaz-player" "$@"
