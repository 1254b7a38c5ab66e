#!/usr/bin/env bash
# Measures what a cold build costs: configures a fresh build folder with ccache
# off, builds everything, and prints the CPU time the compiler and linker
# spent (summed from .ninja_log), the lines of C++ in the tree, the cost per
# line, and the slowest translation units.
#
#   bash tools/build-cost.sh [build-folder]     (default: build-cost)
#
# CMAKE_ARGS passes options to CMake, as for tools/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-cost}
bash tools/install-deps.sh
rm -rf "$dir"
# The launcher is cleared so that every unit is really compiled.
CCACHE_DISABLE=1 cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER= ${CMAKE_ARGS:-} >/dev/null
start=$(date +%s)
CCACHE_DISABLE=1 cmake --build "$dir" >"$dir/build-output.txt" 2>&1 || { tail -40 "$dir/build-output.txt"; exit 1; }
wall=$(( $(date +%s) - start ))
lines=$(git ls-files '*.cpp' '*.h' | xargs cat | wc -l)
python3 - "$dir/.ninja_log" "$lines" "$wall" <<'EOF'
import sys
log, lines, wall = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
# .ninja_log v5: start end mtime output hash (milliseconds). A later line for
# the same output replaces an earlier one.
steps = {}
for line in open(log):
    if line.startswith('#'):
        continue
    start, end, _, out, _ = line.rstrip('\n').split('\t')
    steps[out] = int(end) - int(start)
total = sum(steps.values())
compile_ms = sum(ms for out, ms in steps.items() if out.endswith('.o'))
link_ms = total - compile_ms
print(f"wall time:        {wall} s")
print(f"CPU time:         {total / 1000:.0f} s (compile {compile_ms / 1000:.0f} s, link and other {link_ms / 1000:.0f} s)")
print(f"lines of C++:     {lines}")
print(f"cost per line:    {total / lines:.2f} CPU-ms")
print("slowest steps:")
for out, ms in sorted(steps.items(), key=lambda kv: -kv[1])[:15]:
    print(f"  {ms / 1000:7.1f} s  {out}")
EOF
