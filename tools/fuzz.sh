#!/usr/bin/env bash
# Runs the libFuzzer targets (fuzz/) from their seed corpora. They link from
# the clang sanitizer tree (tools/sanitize.sh, build-asan), whose objects
# carry libFuzzer's coverage; what is not built yet there is built first.
# A crash, leak or sanitizer report fails the run; the input that caused it
# is kept in $SANITIZE_BUILD_DIR/fuzz-artifacts/. Without clang the step is
# skipped with a message.
#
# The time is a budget for all targets together, so that adding a target
# does not lengthen CI: FUZZ_TOTAL_SECONDS (default 350, ten seconds for each
# of the targets the budget was set for) is shared out evenly, at least
# FUZZ_MIN_SECONDS (default 2) each, over FUZZ_JOBS runs at a time (default:
# the machine's cores, at most 8). Longer runs name the time of each target instead:
#   FUZZ_SECONDS=600 bash tools/fuzz.sh [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
SANITIZE_BUILD_DIR=${SANITIZE_BUILD_DIR:-build-asan}
FUZZ_TOTAL_SECONDS=${FUZZ_TOTAL_SECONDS:-350}
FUZZ_MIN_SECONDS=${FUZZ_MIN_SECONDS:-2}
# At most 8 at a time: each may grow to its memory limit.
cores=$(nproc)
FUZZ_JOBS=${FUZZ_JOBS:-$(( cores < 8 ? cores : 8 ))}

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang is not installed; skipping the fuzz targets"
    exit 0
fi
probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o /dev/null 2>/dev/null; then
    echo "fuzz: clang cannot link libFuzzer (libclang-rt missing?); skipping the fuzz targets"
    exit 0
fi

SANITIZE_BUILD_DIR=$SANITIZE_BUILD_DIR bash tools/sanitize.sh build fuzz_all

dir=$SANITIZE_BUILD_DIR
list="$dir/fuzz/fuzz_targets.txt"
seeds="$dir/fuzz-seeds"
artifacts="$dir/fuzz-artifacts"
logs="$dir/fuzz-logs"
rm -rf "$seeds" "$logs"
mkdir -p "$seeds" "$artifacts" "$logs"

# The seed generators first: they write the seeds of the targets.
while read -r kind name binary corpus; do
    [ "$kind" = seeds ] && "$binary" "$seeds"
done <"$list"

targets=()
while read -r kind name binary corpus; do
    [ "$kind" = target ] || continue
    if [ $# -gt 0 ]; then
        case " $* " in *" $name "* | *" ${name#fuzz_} "*) ;; *) continue ;; esac
    fi
    targets+=("$name $binary $corpus")
done <"$list"
count=${#targets[@]}
if [ "$count" = 0 ]; then
    echo "fuzz: no target to run"
    exit 1
fi
# A run given -max_total_time=T lasts about T + 1 seconds: libFuzzer looks at
# the clock once a second, and the process starts and checks for leaks at its
# end. Each target's share of the budget is its whole run, that second with it.
seconds=${FUZZ_SECONDS:-$(( FUZZ_TOTAL_SECONDS / count - 1 ))}
[ "$seconds" -lt "$FUZZ_MIN_SECONDS" ] && seconds=$FUZZ_MIN_SECONDS
echo "fuzz: $count targets, ${seconds}s each, $FUZZ_JOBS at a time"

# One target: "<name> <binary> <checked-in corpus>". New inputs go to a
# scratch folder, so every run starts alike. Undefined behaviour stops the
# run like a crash, keeping the input.
run_one() {
    local name binary corpus
    read -r name binary corpus <<<"$1"
    local short=${name#fuzz_}
    mkdir -p "$seeds/$short"
    local dirs=("$seeds/$short")
    [ -d "$corpus" ] && dirs+=("$corpus")
    local work
    work=$(mktemp -d "$dir/fuzz-work.XXXXXX")
    local log="$logs/$name.log"
    if UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$binary" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$work" "${dirs[@]}" \
        >"$log" 2>&1; then
        echo "fuzz: $name passed ($(grep -oE "stat::number_of_executed_units: *[0-9]+" "$log" | grep -oE "[0-9]+$" || echo "?") runs)"
    else
        echo "fuzz: $name FAILED (log: $log)"
        touch "$logs/$name.failed"
    fi
    rm -rf "$work"
}
export -f run_one
export seeds artifacts logs dir seconds
printf '%s\n' "${targets[@]}" | xargs -d '\n' -P "$FUZZ_JOBS" -I{} bash -c 'run_one "$1"' _ {}

status=0
for failed in "$logs"/*.failed; do
    [ -e "$failed" ] || continue
    log=${failed%.failed}.log
    echo "fuzz: the end of $log:"
    tail -n 40 "$log"
    status=1
done
exit $status
