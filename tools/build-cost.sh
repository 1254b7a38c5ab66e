#!/usr/bin/env bash
# Measures what a cold build costs: configures a fresh build folder with ccache
# off, builds everything, and prints the CPU time the compiler and linker
# spent, the lines of C++ in the tree, the cost per line, and the slowest
# steps.
#
#   bash tools/build-cost.sh [build-folder]     (default: build-cost)
#
# CMAKE_ARGS passes options to CMake, as for tools/build.sh. Each compile and
# link runs under tools/build-cost-step.py, which records the CPU time the
# step really used; the sum of .ninja_log's wall-clock step times is printed
# too, for comparison (on a busy machine it overstates the CPU time).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-cost}
bash tools/install-deps.sh
rm -rf "$dir"
mkdir -p "$dir"
export DAZAZ_BUILD_COST_LOG=$(realpath "$dir")/cpu-steps.log
step="$PWD/tools/build-cost-step.py"
# The launcher replaces ccache, so that every unit is really compiled.
CCACHE_DISABLE=1 cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_C_COMPILER_LAUNCHER="python3;$step" -DCMAKE_CXX_COMPILER_LAUNCHER="python3;$step" \
    -DCMAKE_C_LINKER_LAUNCHER="python3;$step" -DCMAKE_CXX_LINKER_LAUNCHER="python3;$step" ${CMAKE_ARGS:-} >/dev/null
: >"$DAZAZ_BUILD_COST_LOG"
start=$(date +%s)
CCACHE_DISABLE=1 cmake --build "$dir" >"$dir/build-output.txt" 2>&1 || { tail -40 "$dir/build-output.txt"; exit 1; }
wall=$(( $(date +%s) - start ))
lines=$(git ls-files '*.cpp' '*.h' | xargs cat | wc -l)
python3 - "$DAZAZ_BUILD_COST_LOG" "$dir/.ninja_log" "$lines" "$wall" <<'PY'
import sys
cpu_log, ninja_log, lines, wall = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
steps = {}
for line in open(cpu_log):
    ms, out = line.rstrip('\n').split('\t', 1)
    steps[out] = int(ms)
# .ninja_log v5: start end mtime output hash (milliseconds). A later line for
# the same output replaces an earlier one.
wall_steps = {}
for line in open(ninja_log):
    if line.startswith('#'):
        continue
    start, end, _, out, _ = line.rstrip('\n').split('\t')
    wall_steps[out] = int(end) - int(start)
total = sum(steps.values())
compile_ms = sum(ms for out, ms in steps.items() if out.endswith('.o') or out.endswith('.gch') or out.endswith('.pch'))
link_ms = total - compile_ms
print(f"wall time:        {wall} s")
print(f"CPU time:         {total / 1000:.0f} s (compile {compile_ms / 1000:.0f} s, link {link_ms / 1000:.0f} s)")
print(f"step wall times:  {sum(wall_steps.values()) / 1000:.0f} s (sum of .ninja_log durations)")
print(f"lines of C++:     {lines}")
print(f"cost per line:    {total / lines:.2f} CPU-ms")
print("slowest steps (CPU):")
for out, ms in sorted(steps.items(), key=lambda kv: -kv[1])[:15]:
    print(f"  {ms / 1000:7.1f} s  {out}")
PY
