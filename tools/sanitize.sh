#!/usr/bin/env bash
# The clang tree: everything built once with AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage (-DDAZAZ_SANITIZE=ON), in
# its own folder. The whole suite runs there with leak checking; the fuzz
# targets (tools/fuzz.sh) link from the same objects.
#   bash tools/sanitize.sh                  # build everything, run the suite
#   bash tools/sanitize.sh build [target]   # configure and build only
#   bash tools/sanitize.sh test [regex]     # run the suite (or the test
#                                           # executables whose names match;
#                                           # with DAZAZ_TEST_EXECUTABLES=0,
#                                           # the cases) only
# SANITIZE_BUILD_DIR (default build-asan) names the folder, SANITIZE_JOBS the
# build jobs (default: the machine's cores plus one, so that a core does not
# idle while a step reads or writes the disk) and SANITIZE_TEST_JOBS the
# cases run at once (default: the cores plus two, since many cases wait on
# servers, timers or the player). Any sanitizer report fails the run.
# Without clang the step is skipped with a message.
set -euo pipefail
cd "$(dirname "$0")/.."
SANITIZE_BUILD_DIR=${SANITIZE_BUILD_DIR:-build-asan}
SANITIZE_JOBS=${SANITIZE_JOBS:-$(( $(nproc) + 1 ))}
SANITIZE_TEST_JOBS=${SANITIZE_TEST_JOBS:-$(( $(nproc) + 2 ))}
# ccache shares compiled objects between checkouts: paths under the tree are
# hashed relative to it, and the build folder's own path is left out.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
# The test executables' precompiled header (cmake/DazazBuildCost.cmake) is
# cached only when ccache may ignore the macros and time macros it holds.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
what=${1:-all}
[ $# -gt 0 ] && shift

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
    echo "sanitize: clang is not installed; skipping the sanitizer tree"
    exit 0
fi
if ! echo 'int main() { return 0; }' | clang++ -x c++ -fsanitize=address,undefined - -o /dev/null 2>/dev/null; then
    echo "sanitize: clang cannot link the sanitizers (libclang-rt missing?); skipping"
    exit 0
fi

build() {
    bash tools/install-deps.sh
    if [ ! -f "$SANITIZE_BUILD_DIR/build.ninja" ]; then
        # Benchmarks measure nothing useful under the sanitizers.
        CC=clang CXX=clang++ cmake -S . -B "$SANITIZE_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DDAZAZ_SANITIZE=ON -DDAZAZ_BUILD_BENCH=OFF -DDAZAZ_WARNINGS_AS_ERRORS=ON ${SANITIZE_CMAKE_ARGS:-}
    elif ! grep -q '^DAZAZ_WARNINGS_AS_ERRORS:BOOL=ON$' "$SANITIZE_BUILD_DIR/CMakeCache.txt"; then
        # A tree configured before warnings failed it.
        cmake -S . -B "$SANITIZE_BUILD_DIR" -DDAZAZ_WARNINGS_AS_ERRORS=ON >/dev/null
    fi
    local log="$SANITIZE_BUILD_DIR/sanitize-build.log"
    local status=0
    cmake --build "$SANITIZE_BUILD_DIR" -j "$SANITIZE_JOBS" ${1:+--target "$@"} 2>&1 | tee "$log" ||
        status=$?
    # Every warning is an error in this tree (-DDAZAZ_WARNINGS_AS_ERRORS=ON),
    # so that code only gcc accepts without a word cannot land.
    return $status
}

run_suite() {
    # Leaks fail a case as any other report; undefined behaviour stops it.
    # Dynamic thread-local blocks (the driver's, loaded at run time) are not
    # tracked: walking them has crashed the leak checker's tracer at exit
    # with this C library. An allocation past what the sanitizer serves
    # returns null, as the memory system expects of a failed request.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0:allocator_may_return_null=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
    # Each test executable runs whole (or in a few shards), not one process
    # per case (cmake/DazazTests.cmake): a leak is then reported once, at the
    # executable's exit, with the case in its stacks. DAZAZ_TEST_EXECUTABLES=0
    # runs one process per case instead (slower; it names a leaking case).
    export DAZAZ_TEST_EXECUTABLES=${DAZAZ_TEST_EXECUTABLES:-1}
    local dir=$SANITIZE_BUILD_DIR
    local junit="$PWD/$dir/Testing/sanitize-junit.xml"
    if ctest --test-dir "$dir" --timeout 900 -j "$SANITIZE_TEST_JOBS" --output-junit "$junit" \
        ${1:+-R "$1"} >"$dir/sanitize-suite.log" 2>&1; then
        tail -n 3 "$dir/sanitize-suite.log"
        return 0
    fi
    tail -n 3 "$dir/sanitize-suite.log"
    # The failed cases, each with its sanitizer report or failure. When
    # none of them holds a sanitizer report, they run once more, alone: the
    # leak checker's own tracer can crash at exit (no report about our
    # code), and a case may be flaky. Real reports are never repeated.
    if python3 tools/sanitize-failures.py "$junit"; then
        echo "sanitize: no failed case holds a sanitizer report; running them again, alone"
        if ctest --test-dir "$dir" --timeout 900 --rerun-failed --output-on-failure >"$dir/sanitize-rerun.log" 2>&1; then
            echo "sanitize: they passed when run again (flaky; the first failures are above)"
            return 0
        fi
        grep -v "^ *[0-9]*/[0-9]* Test *#[0-9]*: .* Passed" "$dir/sanitize-rerun.log" | tail -n 200
    fi
    echo "sanitize: the suite FAILED under the sanitizers (log: $dir/sanitize-suite.log)"
    return 1
}

case "$what" in
build) build "$@" ;;
test) run_suite "$@" ;;
all)
    build
    run_suite
    ;;
*)
    echo "usage: bash tools/sanitize.sh [build [target...] | test [regex]]" >&2
    exit 2
    ;;
esac
