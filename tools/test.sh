#!/usr/bin/env bash
# Builds everything and runs every test. The clang tree (tools/sanitize.sh,
# build-asan) builds the whole project with AddressSanitizer,
# UndefinedBehaviorSanitizer and leak checking and runs the whole suite
# there, the player's end-to-end runs and the tools' tests with the unit
# tests; its objects also link the fuzz targets that run last
# (tools/fuzz.sh). gcc, the compiler the README builds the player with,
# builds the player and plays the README's run with it, and compiles every
# other unit of its tools, the tests and the benchmarks without generating
# code (tools/gcc-check.sh, build-check): a second whole build of the tests
# would double what a run costs, for what only gcc's own errors and warnings
# show. The thread sanitizer's tree (tools/thread-sanitize.sh, build-tsan)
# builds and runs the executables of the code that runs on several threads.
# In both trees a compiler warning fails the build as an error does
# (-DDAZAZ_WARNINGS_AS_ERRORS=ON). `bash tools/build.sh` and `ctest --test-dir build` still build and
# run everything with gcc by hand. Without clang the sanitizer stages are
# skipped with a message, and a gcc tree (./build or $BUILD_DIR) then builds
# and runs everything. At its end it prints the wall and CPU seconds of each
# stage, so that a slow stage shows in every log.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# The suites run more cases than cores: many of them wait (on servers,
# timers, the player's frames); at one case per core, half the cores idle.
test_jobs=$(( $(nproc) + 2 ))

names=()
walls=()
cpus=()
results=()
# cpu_now: the CPU seconds (user + system) of every child process this shell
# has waited for. `times` must run in this shell, not in a command
# substitution's, so its output goes through a file.
times_file=$(mktemp)
cpu_now() {
    times >"$times_file"
    cpu=$(tail -n 1 "$times_file" | awk '{
        total = 0
        for (i = 1; i <= 2; ++i) { split($i, p, "m"); total += p[1] * 60 + p[2] }
        printf "%.1f", total }')
}
print_stages() {
    local status=$?
    if [ ${#names[@]} -gt 0 ]; then
        echo
        printf '%-18s %9s %9s  %s\n' stage "wall s" "CPU s" result
        local i
        for i in "${!names[@]}"; do
            printf '%-18s %9s %9s  %s\n' "${names[$i]}" "${walls[$i]}" "${cpus[$i]}" "${results[$i]}"
        done
        printf '%s\n' "${walls[@]}" | paste -d' ' - <(printf '%s\n' "${cpus[@]}") |
            awk '{ w += $1; c += $2 } END { printf "%-18s %9.1f %9.1f\n", "total", w, c }'
    fi
    rm -f "$times_file"
    exit $status
}
trap print_stages EXIT
# stage <name> <command...>: runs one stage and records its times.
stage() {
    local name=$1
    shift
    local start cpu_start status=0
    start=$(date +%s.%N)
    cpu_now
    cpu_start=$cpu
    "$@" || status=$?
    cpu_now
    names+=("$name")
    walls+=("$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')")
    cpus+=("$(awk -v a="$cpu_start" -v b="$cpu" 'BEGIN { printf "%.1f", b - a }')")
    if [ $status = 0 ]; then results+=(passed); else results+=(FAILED); fi
    return $status
}

install_check() {
    # Every module includes only the modules it declares.
    bash tools/install-deps.sh && python3 tools/check-module-includes.py
}
# The suite runs in the clang tree under the sanitizers; where clang cannot
# build that tree, gcc builds and runs everything.
have_sanitizer_tree() {
    # The same checks as tools/sanitize.sh makes before it builds.
    command -v clang >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1 &&
        echo 'int main() { return 0; }' | clang++ -x c++ -fsanitize=address,undefined - -o /dev/null 2>/dev/null
}
gcc_suite() {
    # Each test executable runs whole (or in a few shards), not one process
    # per case (cmake/DazazTests.cmake); a failure prints its cases.
    DAZAZ_TEST_EXECUTABLES=1 ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600 -j "$test_jobs"
}

stage "install check" install_check
if ! have_sanitizer_tree; then
    stage "gcc build" bash tools/build.sh
    stage "gcc suite" gcc_suite
    exit 0
fi
stage "gcc check" bash tools/gcc-check.sh
stage "clang build" bash tools/sanitize.sh build
# A failed suite does not stop the stages after it; the run fails at the end.
failed=0
stage "sanitizer suite" bash tools/sanitize.sh test || failed=1
stage "fuzz runs" bash tools/fuzz.sh || failed=1
stage "thread sanitizer" bash tools/thread-sanitize.sh || failed=1
exit $failed
