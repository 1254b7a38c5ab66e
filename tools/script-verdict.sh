#!/usr/bin/env bash
# The verdict on a run's scripts (tools/run.sh --fail-on-script-errors, or
# FAIL_ON_SCRIPT_ERRORS=1 in the environment): exits 1, saying which and how
# many, when a script failed to load (the host's "JsEngineHost: the scripts
# did not load (...)" line, or a script that could not be read or failed its
# check) or threw (a script error's line, "<file>.js:<line>: ...", and the
# console's count lines for those it held back); 0 when they ran clean. The
# binding's warnings to a script (a misspelt member) do not fail a run.
#
#     bash tools/script-verdict.sh <console file>
set -euo pipefail
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    echo "usage: bash tools/script-verdict.sh <console file>"
    exit 0
fi
if [ "$#" -ne 1 ]; then
    echo "usage: bash tools/script-verdict.sh <console file>" >&2
    exit 2
fi
if [ ! -r "$1" ]; then
    echo "run.sh: no console at $1" >&2
    exit 2
fi
awk '
function place_of(text,    parts) {
    split(text, parts, ": ")
    return parts[1]
}
function thrown(where, count) {
    if (!(where in errors))
        order[++places] = where
    errors[where] += count
    total += count
}
/^JsEngineHost: the scripts did not load \(/ {
    text = $0
    sub(/^JsEngineHost: the scripts did not load \(/, "", text)
    sub(/\); the script components.*$/, "", text)
    # Online the host of each scene names its own.
    unloaded = unloaded (unloaded == "" ? "" : ", ") text
    next
}
/^[^ :]+: the script (could not be read|is empty|failed its digest check and is not run)$/ {
    unreadable[++unreadables] = $0
    next
}
# A script error and a warning the binding gives a script (a misspelt
# member) both lead with the file and line of the script; the trailer of a
# warning names that place again, that of an error the logger of the engine.
# A line is held until its trailer tells which.
function settle() {
    if (pending != "")
        thrown(pending, 1)
    pending = ""
}
/^[^ :]+\.js:[0-9]+: / { settle(); pending = place_of($0); next }
/^\(Filename: [^ ]+ Line: [0-9]+\)$/ {
    trailer = $2 ":" $4
    sub(/\)$/, "", trailer)
    if (pending != "" && trailer == pending) {
        warned[pending] = 1
        pending = ""
    }
    settle()
    next
}
/^This line was repeated [0-9]+ more times within [0-9.]+ s: [^ :]+\.js:[0-9]+: / {
    settle()
    text = $0
    sub(/^This line was repeated [0-9]+ more times within [0-9.]+ s: /, "", text)
    if (!(place_of(text) in warned))
        thrown(place_of(text), $5)
}
END {
    settle()
    failed = 0
    if (unloaded != "") {
        count = split(unloaded, names, ", ")
        printf "run.sh: %d script%s did not load: %s\n", count, count == 1 ? "" : "s", unloaded
        failed = 1
    }
    for (i = 1; i <= unreadables; ++i)
        print "run.sh: " unreadable[i]
    if (unreadables > 0 && unloaded == "")
        failed = 1
    if (total > 0) {
        list = ""
        for (i = 1; i <= places; ++i)
            list = list (i > 1 ? ", " : "") order[i] (errors[order[i]] > 1 ? " (" errors[order[i]] " times)" : "")
        printf "run.sh: the scripts threw %d error%s at %d place%s: %s\n", total, total == 1 ? "" : "s", places,
               places == 1 ? "" : "s", list
        failed = 1
    }
    if (failed)
        print "run.sh: the run fails on its script errors (--fail-on-script-errors)"
    exit failed
}' "$1"
