#!/usr/bin/env python3
"""The verdict tools/run.sh --online gives on its run's console
(tools/online-verdict.sh): its exit status and the lines it prints, for a
run into the harbour, a harbour the game server failed (also as staged
with ONLINE_GAME_SERVER, and a stage whose failure did not come), an update
that failed when the content server went away, a road that quit before the
update, and a player that crashed.

    OnlineVerdictTest.py <online-verdict.sh>
"""
import os
import subprocess
import sys
import tempfile

ARRIVED = "GameMain: the scene Harbour arrived in frame 16"
FETCH_FAILED = ("Message box: Cannot fetch http://127.0.0.1:1/content/res/ios/assets/scene/harbour_1: "
                "Cannot connect to destination host")
EXCEPTION = "InvalidOperationException: Cannot fetch http://127.0.0.1:1/content/res/ios/assets/scene/harbour_1"
NOT_FETCHED = "VersionFileManager: serverlist.json could not be fetched: Could not connect to the server."
STACK = ["ro2ded:RuntimeInvoke(ro2ded.MethodInfo const*, Ro2DedObject*, Ro2DedObject**, Ro2DedObject**)",
         "  at PlayerLoop()", "", "(Filename:  Line: 0)", ""]

LOGGED_IN = "Harbour Lights: logged in to the game server"
ABSENT = "Harbour Lights: the game server cannot be reached; the game is offline"
GARBAGE = "Harbour Lights: the game server's data 'x@@' is not understood; it is dropped"
HUGE = "Harbour Lights: the game server's notice of 2000000 bytes is longer than 512; it is dropped"
SILENT = "Harbour Lights: the game server sent no schedule within 5 seconds; the game is offline"

# The console's lines, the player's status; the verdict's status, the lines
# it must print and those it must leave out.
CASES = [
    ("into the harbour", ["GameBootstrap: content ready"] + STACK + [LOGGED_IN, ARRIVED] + STACK, 0,
     0, ["GameBootstrap: content ready", LOGGED_IN, ARRIVED], ["(Filename:", "RuntimeInvoke", "  at "]),
    # The harbour arrived and played, offline or without what the game server
    # sent: not the online run that was asked for.
    ("the game server was absent", [ARRIVED, ABSENT], 0, 1, [ABSENT, "the game server failed the harbour"], []),
    ("the game server stayed silent", [LOGGED_IN, ARRIVED, SILENT], 0, 1, [SILENT, "no schedule within 5 seconds"],
     []),
    ("the game server sent garbage", [LOGGED_IN, ARRIVED, GARBAGE], 0, 1, [GARBAGE, "the game server failed"], []),
    ("the game server sent a huge notice", [LOGGED_IN, ARRIVED, HUGE], 0, 1, [HUGE, "the game server failed"], []),
    ("the update failed", ["AssetLoader: update of 3 changed bundles"] + STACK + [FETCH_FAILED, EXCEPTION] + STACK +
     ["Message box: The update could not be installed.", "AssetLoader: the application quits"], 0,
     1, [FETCH_FAILED, EXCEPTION, "Message box: The update could not be installed.", "the harbour was not reached"],
     ["(Filename:"]),
    ("the server list failed", [NOT_FETCHED] + STACK, 0, 1, [NOT_FETCHED, "the harbour was not reached"], []),
    ("the player crashed", [ARRIVED] + STACK, 134, 134, [ARRIVED, "the player failed with 134"], []),
]

REFUSED = "Harbour Lights: the game server refused the login; the game is offline"
CLOSED = ("Harbour Lights: the game server closed the connection (reason 7: the server closed the connection); "
          "the game is offline")
# A failure staged with ONLINE_GAME_SERVER (tools/run.sh --online): the
# stage, the console's lines; the verdict's status and the lines it must
# print.
STAGED = [
    ("refuse", [REFUSED, ARRIVED], 1, [REFUSED, "failed the harbour as staged (ONLINE_GAME_SERVER=refuse)"]),
    ("close-after:40", [LOGGED_IN, ARRIVED, CLOSED], 1,
     [CLOSED, "failed the harbour as staged (ONLINE_GAME_SERVER=close-after:40): the game server closed"]),
    ("absent", [ARRIVED, ABSENT], 1, [ABSENT, "as staged (ONLINE_GAME_SERVER=absent): the game server cannot be"]),
    # The run ended before the staged close.
    ("close-after:4000", [LOGGED_IN, ARRIVED], 1,
     ["ONLINE_GAME_SERVER=close-after:4000 staged a game-server failure, but the harbour played online"]),
    # A road that failed before the harbour says that first.
    ("refuse", [NOT_FETCHED], 1, ["the harbour was not reached"]),
]


def main():
    tool = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for label, lines, player_status, expected, printed, left_out in CASES:
            console = os.path.join(folder, "console.txt")
            with open(console, "w") as out:
                out.write("\n".join(lines) + "\n")
            unstaged = {k: v for k, v in os.environ.items() if k != "ONLINE_GAME_SERVER"}
            result = subprocess.run(["bash", tool, console, str(player_status)], capture_output=True, text=True,
                                    env=unstaged)
            output = result.stdout + result.stderr
            if result.returncode != expected:
                print("%s: exit status %d, expected %d:\n%s" % (label, result.returncode, expected, output))
                failures += 1
            for line in printed:
                if line not in output:
                    print("%s: '%s' not printed:\n%s" % (label, line, output))
                    failures += 1
            for line in left_out:
                if line in output:
                    print("%s: '%s' printed:\n%s" % (label, line, output))
                    failures += 1
        for stage, lines, expected, printed in STAGED:
            console = os.path.join(folder, "console.txt")
            with open(console, "w") as out:
                out.write("\n".join(lines) + "\n")
            env = dict(os.environ, ONLINE_GAME_SERVER=stage)
            result = subprocess.run(["bash", tool, console, "0"], capture_output=True, text=True, env=env)
            output = result.stdout + result.stderr
            if result.returncode != expected:
                print("staged %s: exit status %d, expected %d:\n%s" % (stage, result.returncode, expected, output))
                failures += 1
            for line in printed:
                if line not in output:
                    print("staged %s: '%s' not printed:\n%s" % (stage, line, output))
                    failures += 1
        missing = subprocess.run(["bash", tool, os.path.join(folder, "none.txt"), "0"], capture_output=True, text=True)
        if missing.returncode == 0:
            print("a missing console: exit status 0")
            failures += 1
        usage = subprocess.run(["bash", tool, "--help"], capture_output=True, text=True)
        if usage.returncode != 0 or "usage:" not in usage.stdout:
            print("--help: exit status %d, output %r" % (usage.returncode, usage.stdout + usage.stderr))
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
