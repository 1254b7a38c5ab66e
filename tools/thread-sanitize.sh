#!/usr/bin/env bash
# The thread sanitizer's tree: the test executables of the code that runs on
# more than one thread (the core's jobs, allocators and queues, the managed
# runtime's threads, monitors and collector, the threaded graphics device),
# built with clang and -DDAZAZ_THREAD_SANITIZE=ON in their own folder and run
# there; any report fails the run.
#   bash tools/thread-sanitize.sh           # build and run
#   bash tools/thread-sanitize.sh build     # configure and build only
#   bash tools/thread-sanitize.sh test      # run only
# THREAD_SANITIZE_BUILD_DIR (default build-tsan) names the folder,
# THREAD_SANITIZE_JOBS the build jobs (default: the cores plus one).
# The other executables stay out: jsruntime_tests alone links most of the
# clang tree's work, more than a CI run has room for. Without clang the step
# is skipped with a message.
set -euo pipefail
cd "$(dirname "$0")/.."
THREAD_SANITIZE_BUILD_DIR=${THREAD_SANITIZE_BUILD_DIR:-build-tsan}
THREAD_SANITIZE_JOBS=${THREAD_SANITIZE_JOBS:-$(( $(nproc) + 1 ))}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
what=${1:-all}
executables=(core_tests ro2ded_tests gfxdevice_tests)

# Cases left out of this tree's run, each with its reason. The collector
# stops the world with signals, which the sanitizer holds back until the
# receiving thread next enters an intercepted call: a thread that runs
# scripts without one is never stopped, the collector gives up with
# "Signals delivery fails constantly" and aborts. Collection itself is never
# switched off here (the heap's own cases need it).
excluded=(
    # A script thread of the script engine runs while another thread collects.
    SpiderMonkeyCoexistence.ScriptsRunWhileAnotherThreadCollects
)

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
    echo "thread-sanitize: clang is not installed; skipping the thread sanitizer tree"
    exit 0
fi
if ! echo 'int main() { return 0; }' | clang++ -x c++ -fsanitize=thread - -o /dev/null 2>/dev/null; then
    echo "thread-sanitize: clang cannot link the thread sanitizer (libclang-rt missing?); skipping"
    exit 0
fi

build() {
    bash tools/install-deps.sh
    if [ ! -f "$THREAD_SANITIZE_BUILD_DIR/build.ninja" ]; then
        CC=clang CXX=clang++ cmake -S . -B "$THREAD_SANITIZE_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DDAZAZ_THREAD_SANITIZE=ON -DDAZAZ_BUILD_BENCH=OFF -DDAZAZ_WARNINGS_AS_ERRORS=ON
    fi
    cmake --build "$THREAD_SANITIZE_BUILD_DIR" -j "$THREAD_SANITIZE_JOBS" --target "${executables[@]}"
}

run_suite() {
    # A report does not stop the case (every report of a run shows); the
    # executable then exits with 66 and fails.
    export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=0:second_deadlock_stack=1:suppressions=$PWD/tools/thread-sanitizer-suppressions.txt}
    export DAZAZ_TEST_EXECUTABLES=1
    local filter
    filter=$(IFS=:; echo "${excluded[*]}")
    export GTEST_FILTER="-$filter"
    local names
    names=$(IFS='|'; echo "${executables[*]}")
    local dir=$THREAD_SANITIZE_BUILD_DIR
    if ctest --test-dir "$dir" --timeout 900 -j "$(( $(nproc) + 2 ))" -R "^($names)(\\.[0-9]+/[0-9]+)?\$" \
        --output-on-failure >"$dir/thread-sanitize-suite.log" 2>&1; then
        tail -n 3 "$dir/thread-sanitize-suite.log"
        return 0
    fi
    grep -v "^ *[0-9]*/[0-9]* Test *#[0-9]*: .* Passed" "$dir/thread-sanitize-suite.log" | tail -n 300
    echo "thread-sanitize: the suite FAILED under the thread sanitizer (log: $dir/thread-sanitize-suite.log)"
    return 1
}

case "$what" in
build) build ;;
test) run_suite ;;
all)
    build
    run_suite
    ;;
*)
    echo "usage: bash tools/thread-sanitize.sh [build | test]" >&2
    exit 2
    ;;
esac
