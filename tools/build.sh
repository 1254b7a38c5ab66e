#!/usr/bin/env bash
# Configures and builds the tree in ./build (or $BUILD_DIR). Extra arguments go
# to the build tool (for example a target name).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# ccache shares compiled objects between checkouts: paths under the tree are
# hashed relative to it, and the build folder's own path is left out.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
# The test executables' precompiled header (cmake/DazazBuildCost.cmake) is
# cached only when ccache may ignore the macros and time macros it holds.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
bash tools/install-deps.sh
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja ${CMAKE_ARGS:-}
fi
cmake --build "$BUILD_DIR" "$@"
