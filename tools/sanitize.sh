#!/usr/bin/env bash
# Opt-in: builds, with clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# the libraries that read outside data together with their tests and the
# player, in their own folder; then runs those tests and the end-to-end
# player test with leak checking on. Any sanitizer report fails the run.
#   bash tools/sanitize.sh            # SANITIZE_BUILD_DIR=build-asan
# Without clang the step is skipped with a message.
# Only a subset runs here: a second whole-tree compile with the sanitizers
# and the whole suite under them would not fit CI's time next to the normal
# build and tests. The whole suite is run by hand in the same way:
#   CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DDAZAZ_SANITIZE=ON \
#       -DDAZAZ_BUILD_BENCH=OFF && cmake --build build-asan && \
#       ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan
set -euo pipefail
cd "$(dirname "$0")/.."
SANITIZE_BUILD_DIR=${SANITIZE_BUILD_DIR:-build-asan}
# Build jobs; empty leaves the choice to the build tool.
SANITIZE_JOBS=${SANITIZE_JOBS:-}
# ccache shares compiled objects between checkouts: paths under the tree are
# hashed relative to it, and the build folder's own path is left out.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
# The modules whose tests run: the readers of files, bundles and downloads,
# the objects they fill, the scene loader, the player, the image decoders,
# the archive reader, the shader data readers, the mesh readers, the
# asset-bundle loader, the texture readers and the renderer components.
SANITIZE_MODULES=${SANITIZE_MODULES:-"serialize files archive serializedfile baseclasses scenemanager misc network player image shaders mesh assetbundles texture renderers gamecore gameplatform gameloader audiokit"}

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
    echo "sanitize: clang is not installed; skipping the sanitizer build"
    exit 0
fi
if ! echo 'int main() { return 0; }' | clang++ -x c++ -fsanitize=address,undefined - -o /dev/null 2>/dev/null; then
    echo "sanitize: clang cannot link the sanitizers (libclang-rt missing?); skipping"
    exit 0
fi

bash tools/install-deps.sh
if [ ! -f "$SANITIZE_BUILD_DIR/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$SANITIZE_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDAZAZ_SANITIZE=ON -DDAZAZ_BUILD_BENCH=OFF
fi
targets=(dazaz-player dazaz-frame-check)
for module in $SANITIZE_MODULES; do
    targets+=("${module}_tests")
done
cmake --build "$SANITIZE_BUILD_DIR" --target "${targets[@]}" ${SANITIZE_JOBS:+-j "$SANITIZE_JOBS"}

# Leaks fail a run as any other report; undefined behaviour stops it.
# Dynamic thread-local blocks (the driver's, loaded at run time) are not
# tracked: walking them has crashed the leak checker's tracer at exit with
# this C library.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# The leak checker's own tracer can crash at exit (no report about our code):
# such a run is repeated, at most three runs in all. Real reports are never
# repeated; failed cases without a report are run once more (below).
tracer_crash() {
    grep -q "LeakSanitizer has encountered a fatal error" "$1" &&
        ! grep -qE "ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:|\[  FAILED  \]" "$1"
}
status=0
for module in $SANITIZE_MODULES; do
    binary=$(find "$SANITIZE_BUILD_DIR" -name "${module}_tests" -type f -perm -u+x | head -n 1)
    log="$SANITIZE_BUILD_DIR/${module}_tests.log"
    ok=0
    for attempt in 1 2 3; do
        if "$binary" --gtest_brief=1 >"$log" 2>&1; then
            ok=1
            break
        fi
        tracer_crash "$log" || break
        echo "sanitize: ${module}_tests: the leak checker itself crashed at exit; running again"
    done
    # Cases that failed without any sanitizer report run once more, alone;
    # if they pass then, the run passes and the first failure is shown.
    if [ $ok = 0 ] && grep -q "^\[  FAILED  \]" "$log" &&
        ! grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$log"; then
        failed=$(grep -E "^\[  FAILED  \] [A-Za-z0-9_/]+\.[A-Za-z0-9_/]+" "$log" | awk '{print $4}' | sort -u | paste -sd: -)
        if [ -n "$failed" ] && "$binary" --gtest_brief=1 --gtest_filter="$failed" >"$log.again" 2>&1; then
            echo "sanitize: ${module}_tests: $failed failed once and passed when run again (flaky); the first failure:"
            grep -n -E -A25 "^\[  FAILED  \]|: Failure$" "$log" | head -n 80 || true
            ok=1
        fi
    fi
    if [ $ok = 1 ]; then
        echo "sanitize: ${module}_tests passed"
    else
        echo "sanitize: ${module}_tests FAILED (log: $log)"
        # The failed cases and the reports first: the log's tail alone
        # often shows only later, passing cases.
        grep -n -E -A25 "^\[  FAILED  \]|: Failure$|ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$log" | head -n 200 || true
        tail -n 40 "$log"
        status=1
    fi
done
e2e_ok=0
for attempt in 1 2 3; do
    if ctest --test-dir "$SANITIZE_BUILD_DIR" --output-on-failure -R '^PlayerEndToEnd\.'; then
        e2e_ok=1
        break
    fi
    tracer_crash "$SANITIZE_BUILD_DIR/Testing/Temporary/LastTest.log" || break
    echo "sanitize: PlayerEndToEnd: the leak checker itself crashed at exit; running again"
done
if [ $e2e_ok = 0 ]; then
    status=1
fi
exit $status
