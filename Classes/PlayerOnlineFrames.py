#!/usr/bin/env python3
"""The harbour online names its frames as its scripts do, however it arrives.

Runs the player online with the options of tools/run-options.txt against the
game server tool (tools/online-schedule.txt) on 127.0.0.1: once with the
harbour as the player's first scene, once with the harbour loaded from its
fetched bundle at the end of the start-up road (content from the content
server tool). Each lamp press reaches the server naming the frame in which
the scripts ring the bell for it. Both servers are stopped at the end, also
when a check fails.

    PlayerOnlineFrames.py <player> <data builder> <script glue> <sample folder>
                          <content server tool> <game server tool>
                          <run options> <schedule> <work folder>
"""
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import PlayerOnlineEndToEnd as online  # noqa: E402
import PlayerRoadEndToEnd as road  # noqa: E402

FRAMES = "200"
# The scripts' line for each press, and what the server logs for it.
PRESSES = [
    (r"Harbour Lights: the bell rings in frame (\d+)", r"received a text message \(51\): lamp 1 frame (\d+)"),
    (r"Harbour Lights: the bell rings again in frame (\d+)", r"received a text message \(51\): lamp 2 frame (\d+)"),
]


def number(pattern, text, label):
    found = re.findall(pattern, text)
    if len(found) != 1:
        road.fail("%s: expected one '%s', found %s in:\n%s" % (label, pattern, found, text))
    return int(found[0])


def main():
    (player, builder, glue, sample, content_tool, game_tool, run_options, schedule, work) = sys.argv[1:10]
    shutil.rmtree(work, ignore_errors=True)
    content = os.path.join(work, "content")
    bundle = os.path.join(work, "bundle")
    os.makedirs(content)
    content_server = game_server = None
    try:
        content_server, content_port = online.start([sys.executable, content_tool, content, "0"], "content server")
        road.build_road_data(builder, glue, sample, content, "127.0.0.1:%d" % content_port,
                             os.path.join(bundle, "Data"))
        # The player's own data folder holds the harbour as its first scene.
        roads = [("the harbour as the first scene", []), ("the harbour from its bundle", ["-bundle", bundle])]
        for number_, (label, where) in enumerate(roads):
            folder = os.path.join(work, "run-%d" % number_)
            home = os.path.join(folder, "home")
            os.makedirs(home)
            game_log = os.path.join(folder, "game-server.log")
            game_server, game_port = online.start([game_tool, "--schedule", schedule, "--log", game_log],
                                                  "game server")
            env = dict(os.environ, HOME=home)
            env.pop("XDG_CONFIG_HOME", None)
            command = [player] + where + ["-app-home", home, "--frames", FRAMES]
            command += online.options_of(run_options, folder, frames=False)
            command += ["-game-server", "127.0.0.1:%d" % game_port]
            status, console = road.run(command, env, timeout=300)
            road.stop(game_server)
            game_server = None
            if status != 0:
                road.fail("%s: the player exited with %d:\n%s" % (label, status, console))
            with open(game_log) as source:
                log = source.read()
            for scripts, server in PRESSES:
                rung, told = number(scripts, console, label), number(server, log, label)
                if rung != told:
                    road.fail("%s: the scripts ring the bell in frame %d, the server was told frame %d:\n%s" %
                              (label, rung, told, log))
            print("%s: the lamp presses in frames %s" % (label, re.findall(r"lamp \d frame (\d+)", log)))
    finally:
        road.stop(game_server)
        road.stop(content_server)
    return 0


if __name__ == "__main__":
    road.exit_with(main)
