#!/usr/bin/env bash
# Builds the player and the sample project's data folder, and runs the player
# on it. Arguments go to the player (see --help); without any, it runs with
# the options of tools/run-options.txt: the sample game's 300 frames (10
# seconds), every frame written as a PNG file into $BUILD_DIR/frames.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash tools/build.sh --target dazaz-player
if [ "$#" -eq 0 ]; then
    options=()
    while read -r option value; do
        case "$option" in '' | '#'*) continue ;; esac
        options+=("$option")
        [ -n "$value" ] && options+=("${value//@BUILD@/$BUILD_DIR}")
    done < tools/run-options.txt
    set -- "${options[@]}"
fi
exec "$BUILD_DIR/Classes/dazaz-player" "$@"
