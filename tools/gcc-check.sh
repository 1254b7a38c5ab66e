#!/usr/bin/env bash
# Checks that gcc, the compiler the README builds the player with, compiles
# every unit of the player, its tools and the benchmarks, without generating
# their code (-DDAZAZ_SYNTAX_ONLY=ON): the errors and the front end's
# warnings of a gcc build, in about a third of its CPU time. Only the
# script binding's generator is built whole, since the build runs it to write
# sources. CI builds and runs everything in the clang tree under the
# sanitizers (tools/sanitize.sh); this is what only gcc can show.
#   bash tools/gcc-check.sh          # folder: $CHECK_BUILD_DIR (build-check)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${CHECK_BUILD_DIR:-build-check}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
bash tools/install-deps.sh
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DDAZAZ_SYNTAX_ONLY=ON -DDAZAZ_BUILD_TESTS=OFF ${CMAKE_ARGS:-}
fi
# Each object file stands for its unit's check; nothing else is asked for, so
# nothing but the generator links.
mapfile -t objects < <(ninja -C "$dir" -t targets all | sed -n 's/^\([^:]*\.o\): .*/\1/p')
if [ ${#objects[@]} = 0 ]; then
    echo "gcc-check: no unit found in $dir"
    exit 1
fi
cmake --build "$dir" -- "${objects[@]}"
