#!/usr/bin/env bash
# Runs a command under the preloaded allocation tracker (alloc-tracker/) and
# prints who held the process's dirty memory at its peak.
#
#   tools/alloc-tracker.sh [--out FILE] [--against FILE] -- COMMAND...
#
# The tracker is built into $ALLOC_TRACKER_DIR (default
# <checkout>/${BUILD_DIR:-build}/alloc-tracker, so checkouts do not share it);
# FILE (default alloc-tracker.<pid>.txt in the tracker's folder) keeps the raw
# record, which alloc-tracker/alloc-report.py reads again (--against another
# run's record gives the difference, as the player against the replay of its
# GL calls).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
OUT=""
AGAINST=()
while [ $# -gt 0 ]; do
    case "$1" in
    --out) OUT=$2; shift 2 ;;
    --against) AGAINST=(--against "$2"); shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
# Relative build folders are the checkout's, as tools/build.sh reads them.
build_dir=${BUILD_DIR:-build}
case "$build_dir" in /*) ;; *) build_dir=$HERE/../$build_dir ;; esac
DIR=${ALLOC_TRACKER_DIR:-$build_dir/alloc-tracker}
mkdir -p "$DIR"
SO="$DIR/alloctracker.so"
if [ ! -f "$SO" ] || [ "$HERE/alloc-tracker/AllocTracker.c" -nt "$SO" ]; then
    gcc -O2 -g -shared -fPIC -Wall -Wextra -o "$SO" "$HERE/alloc-tracker/AllocTracker.c" -lgcc_s -lpthread -ldl
fi
OUT=${OUT:-$DIR/alloc-tracker.$$.txt}
ALLOC_TRACKER_OUT="$OUT" LD_PRELOAD="$SO" "$@"
python3 "$HERE/alloc-tracker/alloc-report.py" "$OUT" "${AGAINST[@]}"
