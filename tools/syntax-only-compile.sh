#!/usr/bin/env bash
# The compiler launcher of a compile check (-DDAZAZ_SYNTAX_ONLY=ON,
# tools/gcc-check.sh): runs the compile without generating code, then leaves
# an empty object file where the object would be, so that the libraries still
# archive (nothing links them).
set -euo pipefail
"$@" -fsyntax-only
object=
while [ $# -gt 0 ]; do
    if [ "$1" = -o ] && [ $# -gt 1 ]; then
        object=$2
    fi
    shift
done
[ -n "$object" ] && : >"$object"
exit 0
