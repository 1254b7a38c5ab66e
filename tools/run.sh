#!/usr/bin/env bash
# Builds the player and runs it on the sample project. Arguments go to the player.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash tools/build.sh --target dazaz-player
exec "$BUILD_DIR/Classes/dazaz-player" "$@"
