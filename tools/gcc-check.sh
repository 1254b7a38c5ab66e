#!/usr/bin/env bash
# Checks that gcc, the compiler the README builds the player with, compiles
# every unit of the player, its tools, the tests and the benchmarks, and that
# the player it builds links and plays. The units of the tests, the benchmarks
# and the tools the player does not need are compiled without generating code
# (-DDAZAZ_SYNTAX_ONLY=ON): the errors and the front end's warnings of a gcc
# build, in about a third of its CPU time. The player, with the tools that
# write its sources and its data folder, is built whole and then plays the
# README's run (tools/run-options.txt) to its end, keeping one frame in a
# hundred. CI builds and runs everything else in the clang tree under the
# sanitizers (tools/sanitize.sh); this is what only gcc can show.
#   bash tools/gcc-check.sh          # folder: $CHECK_BUILD_DIR (build-check)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${CHECK_BUILD_DIR:-build-check}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
bash tools/install-deps.sh
# A warning fails the check as an error does.
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DDAZAZ_SYNTAX_ONLY=ON -DDAZAZ_BUILD_TESTS=ON -DDAZAZ_WARNINGS_AS_ERRORS=ON \
        ${CMAKE_ARGS:-}
elif ! grep -q '^DAZAZ_WARNINGS_AS_ERRORS:BOOL=ON$' "$dir/CMakeCache.txt" ||
    ! grep -q '^DAZAZ_BUILD_TESTS:BOOL=ON$' "$dir/CMakeCache.txt"; then
    cmake -S . -B "$dir" -DDAZAZ_WARNINGS_AS_ERRORS=ON -DDAZAZ_BUILD_TESTS=ON >/dev/null
fi
# Each object file stands for its unit's check; of the executables only the
# player, with the tools that write its sources and data, is linked.
mapfile -t objects < <(ninja -C "$dir" -t targets all | sed -n 's/^\([^:]*\.o\): .*/\1/p')
if [ ${#objects[@]} = 0 ]; then
    echo "gcc-check: no unit found in $dir"
    exit 1
fi
cmake --build "$dir" -- "${objects[@]}" dazaz-player

# The README's run with the player gcc built: every option of
# tools/run-options.txt, its frames kept one in a hundred.
play="$dir/play"
rm -rf "$play"
mkdir -p "$play"
options=()
while read -r option value; do
    case "$option" in '' | '#'*) continue ;; esac
    [ "$option" = --png-every ] && value=100
    options+=("$option")
    value=${value//@PLAYER@/$dir/Classes}
    [ -n "$value" ] && options+=("${value//@BUILD@/$play}")
done < tools/run-options.txt
if ! "$dir/Classes/dazaz-player" "${options[@]}" >"$play/console.txt" 2>&1; then
    echo "gcc-check: the player failed; the end of its console ($play/console.txt):"
    tail -n 40 "$play/console.txt"
    exit 1
fi
frames=$(find "$play/frames" -name '*.png' | wc -l)
if [ "$frames" != 3 ] || [ ! -s "$play/harbour.wav" ]; then
    echo "gcc-check: the player's run wrote $frames of its 3 kept frames, or no sound"
    exit 1
fi
echo "gcc-check: the player played its run (3 frames kept, sound written)"
