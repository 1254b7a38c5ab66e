#!/usr/bin/env bash
# The verdict on an online run's console (tools/run.sh --online): prints the
# road's and the game's summary lines and every line that says what failed
# (the road's dialogs, exceptions, the version files' fetches), then exits 0
# only when the player ended well, the harbour's scene arrived and the game
# server served it: a harbour that went offline, or dropped what the game
# server sent, played, but not online. With ONLINE_GAME_SERVER set in the
# environment (tools/run.sh --online --help), the failure was staged: the
# verdict names the stage with the failure, and says so when the stage's
# failure did not come.
#
#     bash tools/online-verdict.sh <console file> <the player's exit status>
set -euo pipefail
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    echo "usage: bash tools/online-verdict.sh <console file> <the player's exit status>"
    exit 0
fi
if [ "$#" -ne 2 ]; then
    echo "usage: bash tools/online-verdict.sh <console file> <the player's exit status>" >&2
    exit 2
fi
console=$1
status=$2
if [ ! -r "$console" ]; then
    echo "run.sh: no console at $console" >&2
    exit 2
fi
grep -E '^(GameBootstrap|GameMain|AssetLoader|HarbourLink|Harbour Lights|VersionFileManager|Message box): |^[A-Za-z_.]*(Exception|Error): ' \
    "$console" || true
if [ "$status" -ne 0 ]; then
    echo "run.sh: the player failed with $status; see $console" >&2
    exit "$status"
fi
if ! grep -q '^GameMain: the scene Harbour arrived' "$console"; then
    echo "run.sh: the harbour was not reached (no 'GameMain: the scene Harbour arrived' line); see $console" >&2
    exit 1
fi
# The harbour's own lines when the game server failed it: it went offline,
# or what the server sent could not be used.
server_failed='^Harbour Lights: (.*; the game is offline$|the game server.s .*(not understood|dropped)|[0-9]+ of the game server.s [0-9]+ messages were not understood)'
stage=${ONLINE_GAME_SERVER:-}
if grep -qE "$server_failed" "$console"; then
    failure=$(grep -m1 -E "$server_failed" "$console" | sed 's/^Harbour Lights: //')
    if [ -n "$stage" ]; then
        echo "run.sh: the game server failed the harbour as staged (ONLINE_GAME_SERVER=$stage): $failure; see $console" >&2
    else
        echo "run.sh: the game server failed the harbour, which did not play online as asked ($failure); see $console" >&2
    fi
    exit 1
fi
if [ -n "$stage" ]; then
    echo "run.sh: ONLINE_GAME_SERVER=$stage staged a game-server failure, but the harbour played online to the end of the run; see $console" >&2
    exit 1
fi
