#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang in their own folder, only
# they and what they link, and runs each for a fixed time from its seed
# corpus. A crash, leak or sanitizer report fails the run; the input that
# caused it is kept in $FUZZ_BUILD_DIR/fuzz-artifacts/. Without clang the step
# is skipped with a message.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
# ccache shares compiled objects between checkouts: paths under the tree are
# hashed relative to it, and the build folder's own path is left out.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
FUZZ_SECONDS=${FUZZ_SECONDS:-10}
# Build jobs; empty leaves the choice to the build tool.
FUZZ_JOBS=${FUZZ_JOBS:-}

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang is not installed; skipping the fuzz targets"
    exit 0
fi
probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o /dev/null 2>/dev/null; then
    echo "fuzz: clang cannot link libFuzzer (libclang-rt missing?); skipping the fuzz targets"
    exit 0
fi

if [ ! -f "$FUZZ_BUILD_DIR/build.ninja" ]; then
    # Every library is built with coverage and sanitizers too, so that the
    # fuzzer sees (and checks) the reader code, not only the entry points.
    sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
    CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD_DIR" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAZAZ_BUILD_TESTS=OFF -DDAZAZ_BUILD_BENCH=OFF \
        -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize"
fi
cmake --build "$FUZZ_BUILD_DIR" --target fuzz_all ${FUZZ_JOBS:+-j "$FUZZ_JOBS"}

list="$FUZZ_BUILD_DIR/fuzz/fuzz_targets.txt"
seeds="$FUZZ_BUILD_DIR/fuzz-seeds"
artifacts="$FUZZ_BUILD_DIR/fuzz-artifacts"
rm -rf "$seeds"
mkdir -p "$seeds" "$artifacts"

status=0
while read -r kind name binary corpus; do
    case "$kind" in
    seeds)
        "$binary" "$seeds"
        ;;
    target)
        short=${name#fuzz_}
        mkdir -p "$seeds/$short"
        dirs=("$seeds/$short")
        [ -d "$corpus" ] && dirs+=("$corpus")
        # New inputs go to a scratch folder, so every run starts alike.
        work=$(mktemp -d "$FUZZ_BUILD_DIR/fuzz-work.XXXXXX")
        echo "fuzz: $name for ${FUZZ_SECONDS}s"
        # Undefined behaviour stops the run like a crash, keeping the input.
        if ! UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$binary" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$work" "${dirs[@]}" \
            >"$FUZZ_BUILD_DIR/$name.log" 2>&1; then
            echo "fuzz: $name FAILED (log: $FUZZ_BUILD_DIR/$name.log)"
            tail -n 40 "$FUZZ_BUILD_DIR/$name.log"
            status=1
        else
            grep -E "stat::number_of_executed_units" "$FUZZ_BUILD_DIR/$name.log" || true
        fi
        rm -rf "$work"
        ;;
    esac
done <"$list"
exit $status
