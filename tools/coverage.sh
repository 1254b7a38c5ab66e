#!/usr/bin/env bash
# What the suite and the game run: a clang tree with source-based coverage and
# indirect-call value profiling, in its own folder, the whole suite and the
# README's game (offline and online, as tools/run.sh plays it) run there with
# separate profiles, and the lists read from them (tools/coverage/analyze.py;
# tools/README.md, "Coverage", says how to read each). Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    cat <<HELP
usage: bash tools/coverage.sh [-j N] [--out FILE] [--skip-build] [--skip-runs]

  Configures and builds the coverage tree (\$COVERAGE_BUILD_DIR, default build-cov;
  clang, -fprofile-instr-generate -fcoverage-mapping, -mllvm -enable-value-profiling),
  runs the whole suite (ctest) and the game offline (300 frames) and online (the
  start-up road into the harbour, 360 frames) with their profiles in
  build-cov/coverage/suite and build-cov/coverage/game, merges each, indexes who
  names whom over compile_commands.json (libclang's indexer) and writes, in
  build-cov/coverage/:
    report.txt               the per-folder table with lines, and the totals
    folders.tsv              the per-folder table (or FILE, with --out)
    never-run.tsv            functions neither the suite nor the game runs
    run-only-from-tests.tsv  functions the suite runs that no executed non-test
                             line, table or indirect call reaches
    caller-never-runs.tsv    those of them with a non-test line naming them that
                             never runs
    indirect-nameless.tsv    callers whose indirect calls went to targets the
                             profile has no name for, with their counts
    reasons-missing.tsv      rows of the two lists without a reason
    reasons-unused.tsv       reasons entries that match no row
    call-rules-run.tsv       the rows of ../shared/data/call-rules.tsv (or
                             \$CALL_RULES) whose caller and callee resolve, and
                             whether the caller's call line ran
  -j N          jobs for the build, the suite and the index (default: the
                machine's cores, $(nproc) here)
  --out FILE    where the per-folder table goes (default build-cov/coverage/folders.tsv)
  --skip-build  use the tree as it is
  --skip-runs   use the merged profiles of the last run; only export and analyse

  It ends by naming each row without a reason and each reasons entry that
  matches no row (tools/coverage/reasons/), and exits 1 when there is one.

  The call rules: \$CALL_RULES, else shared/data/call-rules.tsv beside the
  checkout, beside its worktrees' folder or beside the main checkout of a
  worktree (found from the checkout's path, not the working folder); without
  one the tool says so and runs without call rules.

  Time on this machine (15 cores shared with other work, -j 10), from a clean
  clone: 7 minutes with a cold compiler cache (the build 4), 3 to 4 with a warm
  one (build 0.6, suite 1.1-1.4, game 0.3, merging 0.3, export, index and object
  code 0.5-0.8, analysis 0.4). A cold run at -j 6 on the machine at load 30-42
  took 26 minutes.
HELP
}

B=${COVERAGE_BUILD_DIR:-build-cov}
JOBS=$(nproc)
OUT=
skip_build=0
skip_runs=0
while [ $# -gt 0 ]; do
    case "$1" in
    -j) JOBS=$2; shift 2 ;;
    -j*) JOBS=${1#-j}; shift ;;
    --out) OUT=$2; shift 2 ;;
    --skip-build) skip_build=1; shift ;;
    --skip-runs) skip_runs=1; shift ;;
    -h | --help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
    esac
done
C=$B/coverage
OUT=${OUT:-$C/folders.tsv}
# The call rules sit beside the checkout, beside its worktrees' folder or
# beside the main checkout a worktree belongs to; found from the checkout's
# own path, whatever folder the tool was started from.
checkout=$PWD
if [ -z "${CALL_RULES:-}" ]; then
    candidates=("$checkout/../shared/data/call-rules.tsv" "$checkout/../../shared/data/call-rules.tsv")
    common=$(git -C "$checkout" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
    [ -n "$common" ] && candidates+=("$(dirname "$common")/../shared/data/call-rules.tsv")
    CALL_RULES=
    for candidate in "${candidates[@]}"; do
        if [ -f "$candidate" ]; then
            CALL_RULES=$(cd "$(dirname "$candidate")" && pwd)/call-rules.tsv
            break
        fi
    done
    if [ -z "$CALL_RULES" ]; then
        echo "coverage: no call-rules file (looked for ${candidates[*]}); running without call rules," \
            "call-rules-run.tsv is not written (set CALL_RULES to name one)"
    fi
elif [ ! -f "$CALL_RULES" ]; then
    echo "coverage: the call-rules file $CALL_RULES does not exist; running without call rules"
    CALL_RULES=
fi
[ -z "$CALL_RULES" ] || echo "coverage: call rules from $CALL_RULES"
for tool in clang++ llvm-profdata-14 llvm-cov-14 c-index-test-14; do
    command -v "$tool" >/dev/null || { echo "coverage: $tool is not installed" >&2; exit 1; }
done
mkdir -p "$C"
root=$PWD
started=$SECONDS
stage() { echo "coverage: $1 ($(( SECONDS - started )) s)"; }

# ccache: the objects hold the build folder's path (the coverage mapping's
# compilation directory), so the folder stays in the hash here.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}

if [ $skip_build = 0 ]; then
    stage "building $B"
    if [ ! -f "$B/build.ninja" ]; then
        # Value profiling records the targets of indirect calls, four
        # counters a call site (the default of one drops the targets of a
        # site past its share). The engine is compiled without optimisation
        # and each function and table in a section of its own: every call
        # then stays a call in the object code and every reference a
        # relocation, which the analysis reads (tools/coverage/objects.py).
        flags="-fprofile-instr-generate -fcoverage-mapping -mllvm -enable-value-profiling -mllvm -vp-counters-per-site=4"
        flags="$flags -ffunction-sections -fdata-sections"
        # Benchmarks and fuzz targets are not the suite's.
        CC=clang CXX=clang++ cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DDAZAZ_BUILD_BENCH=OFF -DDAZAZ_ENGINE_OPTIMIZE=-O0 "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
            -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate \
            -DCMAKE_SHARED_LINKER_FLAGS=-fprofile-instr-generate >"$C/configure.log"
    fi
    # The tools the build runs (the sample data) write profiles too: not the game's.
    LLVM_PROFILE_FILE=$root/$C/build-profiles/%m.profraw \
        cmake --build "$B" -j "$JOBS" >"$C/build.log" 2>&1 || { tail -n 30 "$C/build.log"; exit 1; }
fi

if [ $skip_runs = 0 ]; then
    rm -rf "$C/suite" "$C/game"
    mkdir -p "$C/suite" "$C/game"
    stage "running the suite (log $C/suite.log)"
    # One raw profile per process (%p) and binary (%m); merged below.
    suite_status=0
    LLVM_PROFILE_FILE=$root/$C/suite/%p-%m.profraw DAZAZ_TEST_EXECUTABLES=1 \
        ctest --test-dir "$B" --timeout 900 -j "$JOBS" >"$C/suite.log" 2>&1 || suite_status=$?
    tail -n 3 "$C/suite.log"
    if [ $suite_status != 0 ]; then
        echo "coverage: some tests failed (see $C/suite.log); their runs still count"
        # The cases after a crash have not run: run them.
        LLVM_PROFILE_FILE=$root/$C/suite/%p-%m.profraw python3 tools/coverage/rerun-crashed.py "$B"
    fi
    stage "playing the game offline and online (logs $C/game-*.log)"
    export LLVM_PROFILE_FILE=$root/$C/game/%p-%m.profraw
    BUILD_DIR=$B bash tools/run.sh >"$C/game-offline.log" 2>&1 || echo "coverage: the offline game failed (see $C/game-offline.log)"
    BUILD_DIR=$B bash tools/run.sh --online >"$C/game-online.log" 2>&1 || echo "coverage: the online game failed (see $C/game-online.log)"
    unset LLVM_PROFILE_FILE
fi

stage "merging the profiles"
# The raw profiles (gigabytes: one per process) go once merged.
for run in suite game; do
    if [ -d "$C/$run" ]; then
        find "$C/$run" -name '*.profraw' >"$C/$run.list"
        llvm-profdata-14 merge -sparse --num-threads="$JOBS" -f "$C/$run.list" -o "$C/$run.profdata"
        rm -rf "$C/$run" "$C/$run.list"
    fi
    [ -f "$C/$run.profdata" ] || { echo "coverage: no profiles of the $run; run without --skip-runs" >&2; exit 1; }
done

# Every binary of the tree that carries coverage (tests, player, tools).
objects=()
while IFS= read -r exe; do
    objects+=(-object "$exe")
done < <(find "$B" -type f -perm -u+x -not -path '*/CMakeFiles/*' -not -name '*.so*' \
    -exec sh -c 'head -c 4 "$1" | grep -q "ELF" && llvm-readelf-14 -S "$1" 2>/dev/null | grep -q __llvm_covmap && echo "$1"' _ {} \; | sort)
stage "exporting the coverage of $(( ${#objects[@]} / 2 )) binaries, indexing the sources"
ignore='(^|/)(tests|bench|fuzz)/|^/usr/|/generated/'
llvm-cov-14 export -format=text -skip-expansions -num-threads="$JOBS" -ignore-filename-regex="$ignore" \
    -instr-profile="$C/suite.profdata" "${objects[@]:1}" >"$C/suite.json" &
suite_pid=$!
llvm-cov-14 export -format=text -skip-expansions -num-threads="$JOBS" -ignore-filename-regex="$ignore" \
    -instr-profile="$C/game.profdata" "${objects[@]:1}" >"$C/game.json" &
game_pid=$!
llvm-profdata-14 show --ic-targets --all-functions "$C/suite.profdata" >"$C/suite-ic.txt" &
ic_pid=$!
python3 tools/coverage/index.py "$B/compile_commands.json" . "$C/index.tsv" "$JOBS"
python3 tools/coverage/index.py --tests "$B/compile_commands.json" . "$C/test-index.tsv" "$JOBS"
python3 tools/coverage/objects.py "$B" "$C/objects.tsv" "$JOBS"
wait $suite_pid $game_pid $ic_pid

stage "analysing"
python3 tools/coverage/analyze.py --dir "$C" --root . ${CALL_RULES:+--call-rules "$CALL_RULES"} --folders "$OUT"
stage "done: $C/report.txt, $OUT"

# Every row of the lists carries its reason and every reasons entry matches a
# row: name those that do not, and fail.
missing=$(( $(wc -l <"$C/reasons-missing.tsv") - 1 ))
stale=$(( $(wc -l <"$C/reasons-unused.tsv") - 1 ))
if [ $missing -gt 0 ]; then
    echo "coverage: $missing rows without a reason (give each one in tools/coverage/reasons/ or a test):"
    tail -n +2 "$C/reasons-missing.tsv" | sed 's/^/  /'
fi
if [ $stale -gt 0 ]; then
    echo "coverage: $stale reasons entries match no row (drop or mend each):"
    tail -n +2 "$C/reasons-unused.tsv" | sed 's/^/  /'
fi
[ $missing = 0 ] && [ $stale = 0 ]
