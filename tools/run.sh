#!/usr/bin/env bash
# Builds the player and the sample project's data folder, and runs the player
# on it. Arguments go to the player (see --help); without any, it runs with
# the options of tools/run-options.txt: the sample game's 300 frames (10
# seconds) from the data folder with its scripts precompiled, every frame
# written as a PNG file into $BUILD_DIR/frames.
#
# With --online first, it plays the game as a phone gets it, against the
# content server tool and the game server tool on 127.0.0.1 (ports the
# system picks, printed), both stopped however the run ends: one player run
# from the start-up road's first scene (version check, server list, the
# bundles fetched and checked, the loading screen) into the harbour, loaded
# from its fetched bundle and logged in to the game server, which sends it
# tools/online-schedule.txt. Everything goes into $BUILD_DIR/online (see
# --help).
#
# With --fail-on-script-errors (anywhere among the arguments), or
# FAIL_ON_SCRIPT_ERRORS=1 in the environment, either run exits 1 when a
# script failed to load or threw, saying which and how many
# (tools/script-verdict.sh); the player's own exit status is kept otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
fail_on_script_errors=${FAIL_ON_SCRIPT_ERRORS:-0}
case "$fail_on_script_errors" in
0 | 1) ;;
*)
    echo "run.sh: FAIL_ON_SCRIPT_ERRORS='$fail_on_script_errors' is neither 0 nor 1" >&2
    exit 2
    ;;
esac
arguments=()
for argument in "$@"; do
    if [ "$argument" = "--fail-on-script-errors" ]; then
        fail_on_script_errors=1
    else
        arguments+=("$argument")
    fi
done
set -- ${arguments[@]+"${arguments[@]}"}

# Builds the targets. The build tool buries a fault of the project under its
# own command lines: when the build fails, the lines our tools wrote with a
# file and line (the data builder's, the script precompiler's) are said once
# more after its output.
build_targets() {
    local log status=0
    log=$(mktemp)
    bash tools/build.sh "$@" 2>&1 | tee "$log" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "run.sh: the build failed; what the project's tools found:" >&2
        grep -E '^(dazaz-sample-data: |[^ :]+\.js:[0-9]+: )' "$log" | awk '!seen[$0]++' >&2 || true
    fi
    rm -f "$log"
    return "$status"
}
# The online run's frames: the road's (about 10 to 25 with the bundles
# fetched) and then the harbour's.
ONLINE_FRAMES=360

online_help() {
    cat <<HELP
usage: bash tools/run.sh [--online] [player options]

  --online   start the content server tool (tools/content-server.py) and the game
             server tool (dazaz-game-server) on 127.0.0.1 with ports the system
             picks, build the start-up road's bundle and content for them, and run
             the player once, on the virtual clock, from the road's first scene:
             the version check, the server list, the bundles fetched and checked
             against their digests under the loading screen, then the harbour's
             scene loaded from its fetched bundle, logged in to the game server
             (schedule tools/online-schedule.txt), with the options of
             tools/run-options.txt; the touches' frames and the schedule's count
             from the harbour's first frame. $ONLINE_FRAMES frames in all: the
             road's, then the harbour's. Both servers stop when the player ends,
             fails or is interrupted. Output in $BUILD_DIR/online:
               frames/, harbour.wav, console.txt  the run's frames (the road's
                                                 first), sound and console
               content-server.log                every request the content server served
               game-server.log                   every message of the game server
             Each run starts with a fresh home folder (online/home), so the road
             fetches its bundles every time.
             It prints the road's and the game's console lines and every line
             that says what failed, and exits non-zero when the player failed
             or the harbour was not reached (no "GameMain: the scene Harbour
             arrived" line) or the game server failed the harbour (it went
             offline). To stage an outage, in the environment:
               ONLINE_CONTENT_REQUESTS=N        the content server answers N
                                                requests and then stops
               ONLINE_GAME_SERVER=refuse        the game server refuses the login
               ONLINE_GAME_SERVER=close-after:N the game server closes the
                                                connection when the harbour
                                                reports its frame N (N frames
                                                after the scene arrived)
               ONLINE_GAME_SERVER=absent        no game server: the harbour's
                                                port has nothing listening
             The other options go to the player (-game-server is run.sh's).

  --fail-on-script-errors
             (or FAIL_ON_SCRIPT_ERRORS=1 in the environment; offline and online)
             the run exits 1 when a script failed to load ("JsEngineHost: the
             scripts did not load (...)") or threw (a script error's
             "<file>.js:<line>: ..." line), saying which and how many
             (tools/script-verdict.sh); a player that failed keeps its status.

HELP
}

# With --fail-on-script-errors: the player's status, else the scripts'
# verdict on the console.
script_verdict() {
    local console=$1 status=$2
    if [ "$status" -ne 0 ] || [ "$fail_on_script_errors" != 1 ]; then
        return "$status"
    fi
    bash tools/script-verdict.sh "$console"
}

if [ "${1:-}" != "--online" ]; then
    build_targets --target dazaz-player
    if [ "${1:-}" = "--help" ]; then
        online_help
    fi
    if [ "$#" -eq 0 ]; then
        options=()
        while read -r option value; do
            case "$option" in '' | '#'*) continue ;; esac
            options+=("$option")
            value=${value//@PLAYER@/$BUILD_DIR/Classes}
            [ -n "$value" ] && options+=("${value//@BUILD@/$BUILD_DIR}")
        done < tools/run-options.txt
        set -- "${options[@]}"
    fi
    if [ "$fail_on_script_errors" != 1 ]; then
        exec "$BUILD_DIR/Classes/dazaz-player" "$@"
    fi
    # The console as it comes, and kept for the verdict.
    console=$(mktemp)
    status=0
    "$BUILD_DIR/Classes/dazaz-player" "$@" 2>&1 | tee "$console" || status=$?
    verdict=0
    script_verdict "$console" "$status" || verdict=$?
    rm -f "$console"
    exit "$verdict"
fi
shift
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    online_help
    exit 0
fi
# The staged game-server failure, checked before anything is built.
game_server_options=()
case "${ONLINE_GAME_SERVER:-}" in
'') ;;
refuse) game_server_options=(--refuse-login) ;;
close-after:*)
    frames=${ONLINE_GAME_SERVER#close-after:}
    if ! [[ "$frames" =~ ^[1-9][0-9]{0,8}$ ]]; then
        echo "run.sh: ONLINE_GAME_SERVER=$ONLINE_GAME_SERVER: close-after takes a frame number from 1 to 999999999" >&2
        exit 2
    fi
    game_server_options=(--close-after "$frames")
    ;;
absent) ;;
*)
    echo "run.sh: ONLINE_GAME_SERVER='$ONLINE_GAME_SERVER' is none of refuse, close-after:N and absent" >&2
    exit 2
    ;;
esac
for option in "$@"; do
    if [ "$option" = "-game-server" ]; then
        echo "run.sh: the online run names its own game server; stage a failure with ONLINE_GAME_SERVER (--online --help)" >&2
        exit 2
    fi
done

build_targets --target dazaz-player dazaz-game-server
OUT=$BUILD_DIR/online
mkdir -p "$OUT"
# The ports change from run to run, and the road remembers its server: each
# run starts with a fresh home folder.
rm -rf "$OUT/content" "$OUT/road-bundle" "$OUT/frames" "$OUT/home" "$OUT/road-frames" "$OUT/road-console.txt"
mkdir -p "$OUT/content" "$OUT/home"
home=$(cd "$OUT/home" && pwd)

content_pid=
game_pid=
stop_servers() {
    for pid in $content_pid $game_pid; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $content_pid $game_pid; do
        wait "$pid" 2>/dev/null || true
    done
    content_pid=
    game_pid=
}
trap stop_servers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The port a server printed on its first line ("... on 127.0.0.1:<port>").
wait_for_port() {
    local file=$1 pid=$2 name=$3
    for _ in $(seq 1 100); do
        if grep -q 'on 127\.0\.0\.1:[0-9]' "$file" 2>/dev/null; then
            sed -n 's/.*on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$file" | head -1
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "run.sh: the $name did not start" >&2
    return 1
}

# ONLINE_CONTENT_REQUESTS=N: the content server answers N requests and then
# stops, an outage in the middle of the road's update.
content_limit=()
[ -n "${ONLINE_CONTENT_REQUESTS:-}" ] && content_limit=(--stop-after "$ONLINE_CONTENT_REQUESTS")
python3 tools/content-server.py "$OUT/content" 0 "${content_limit[@]}" > "$OUT/content-server.out" 2> "$OUT/content-server.log" &
content_pid=$!
rm -f "$OUT/game-server.log" "$OUT/game-server.out"
if [ "${ONLINE_GAME_SERVER:-}" != absent ]; then
    "$BUILD_DIR/tools/GameServer/dazaz-game-server" --schedule tools/online-schedule.txt "${game_server_options[@]}" \
        --log "$OUT/game-server.log" > "$OUT/game-server.out" &
    game_pid=$!
fi
content_port=$(wait_for_port "$OUT/content-server.out" "$content_pid" "content server")
if [ -n "$game_pid" ]; then
    game_port=$(wait_for_port "$OUT/game-server.out" "$game_pid" "game server")
    echo "run.sh: content server on 127.0.0.1:$content_port, game server on 127.0.0.1:$game_port"
else
    # A port the system gave and took back: nothing listens on it.
    game_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    echo "run.sh: content server on 127.0.0.1:$content_port, no game server (127.0.0.1:$game_port has nothing listening)"
fi

"$BUILD_DIR/tools/SampleDataBuilder/dazaz-sample-data" --script "$BUILD_DIR/game/JsRuntime/generated/JsBindings.js" \
    --road sample/Road --content "$OUT/content" --content-host "127.0.0.1:$content_port" sample \
    "$OUT/road-bundle/Data"

# The road brings its own bundle.
options=()
while read -r option value; do
    case "$option" in '' | '#'* | --frames | -bundle) continue ;; esac
    options+=("$option")
    [ -n "$value" ] && options+=("${value//@BUILD@/$OUT}")
done < tools/run-options.txt
# The road keeps its persistent files under the home folder.
echo "run.sh: the start-up road into the harbour, online (console in $OUT/console.txt)"
status=0
env -u XDG_CONFIG_HOME HOME="$home" "$BUILD_DIR/Classes/dazaz-player" -bundle "$OUT/road-bundle" -app-home "$home" \
    --frames "$ONLINE_FRAMES" "${options[@]}" -game-server "127.0.0.1:$game_port" "$@" > "$OUT/console.txt" 2>&1 ||
    status=$?
# The summary and failure lines; a run that did not reach the harbour fails.
verdict=0
bash tools/online-verdict.sh "$OUT/console.txt" "$status" || verdict=$?
if [ "$verdict" -eq 0 ]; then
    script_verdict "$OUT/console.txt" 0 || verdict=$?
elif [ "$fail_on_script_errors" = 1 ]; then
    # Said beside the online verdict, which keeps its status.
    bash tools/script-verdict.sh "$OUT/console.txt" || true
fi
exit "$verdict"
