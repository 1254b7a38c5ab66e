#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# Every module includes only the modules it declares.
python3 tools/check-module-includes.py
bash tools/build.sh
jobs=$(nproc)
# The readers of outside data, their tests and the end-to-end player test,
# built with clang's address and undefined-behaviour sanitizers and run with
# leak checking (skipped with a message when clang is missing).
bash tools/sanitize.sh
ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600 -j "$jobs"
# The fuzz targets, built with clang in their own folder and run for a few
# seconds each (skipped when clang is missing).
bash tools/fuzz.sh
