#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash tools/build.sh
jobs=$(nproc)
ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600 -j "$jobs"
# The fuzz targets, built with clang in their own folder and run for a few
# seconds each (skipped when clang is missing).
bash tools/fuzz.sh
