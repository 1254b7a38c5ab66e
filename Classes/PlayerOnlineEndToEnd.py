#!/usr/bin/env python3
"""Plays the game online as tools/run.sh --online does: one player run from
the start-up road's first scene into the harbour.

Starts the content server tool and the game server tool (with
tools/online-schedule.txt) on 127.0.0.1 with ports the system picks, builds
the road's bundle and content for them, and runs the player with the options
of tools/run-options.txt and "-game-server": twice on fresh home folders and
once more on the first one. Checks: the road's and the game's console lines
once each and in order, no error line; the loading screen's labels in the
first frame; the harbour from its fetched bundle, the game server's notice
in the top panel for 90 consecutive frames; the game server's log in order
with the lamp message; the content server's log listing each bundle once for
the first run and none for the run on the same home folder (the frames to
the harbour of both are printed); the two fresh runs writing the same harbour
frames (counted from the harbour's first frame) and sound; the first run's
harbour drawn as the offline game (the player on its own data with the same
options) draws it, but for what moves on the game clock and the notice; and
a road against a game server staged to close 30 frames after the scene
arrived (--close-after, as ONLINE_GAME_SERVER=close-after:30 of
tools/run.sh --online), which the harbour's lines and the run's verdict
(tools/online-verdict.sh) say; and a road whose content server's port
refuses connections showing its retry dialog over the loading screen. The
servers are stopped at the end, also when a check fails.

    PlayerOnlineEndToEnd.py <player> <data builder> <script glue> <sample folder>
                            <content server tool> <game server tool>
                            <frame check tool> <run options> <schedule> <work folder>
                            <online verdict>
"""
import hashlib
import os
import re
import shutil
import socket
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import PlayerRoadEndToEnd as road  # noqa: E402

FRAMES = 360
# The game's lines of the online run, each once.
GAME_LINES = [
    "Harbour Lights: logged in to the game server",
    "Harbour Lights: scripts running, 32 lanterns lit",
    "Harbour Lights: the lamp button was pressed, lamps 1",
    "Harbour Lights: the bell rings in frame 29",
    "Harbour Lights: the tide came in, level 7.0",
    "Harbour Lights: the game server's notice: The ferry is late tonight",
    "Harbour Lights: the keeper reached the lighthouse door at x = -3.00, z = 8.00",
]
SERVER_LOG = [
    "received the handshake (1)",
    "received the hello (16)",
    "received the login (32)",
    "accepted the login",
    "sent the tide, level 7 for frame 45",
    "sent the notice 'The ferry is late tonight' for frame 60",
    "sent the end of the schedule (2 messages)",
    "received a text message (51): lamp 1 frame ",
    # The run options press the lamp's button a second time.
    "received a text message (51): lamp 2 frame ",
    "the game closed the connection",
]
# The notice's backing colour in the band below the lamp counter.
NOTICE = ["77", "51", "15", "12", "inside", "0", "120", "750", "260"]
NOTICE_FRAMES = 90
# Where the three crates fall onto the quay (with their shadows), and the
# harbour frame by which they are at rest for roads of one length (with the
# physics' steps in another phase a crate can settle later, so the frames the
# roads differ by are added to it); the debug window counts the run's frames,
# so it differs in every frame between roads of different lengths.
CRATES_FALL = ["340", "200", "730", "720", "0", "590", "290", "700", "0", "770", "260", "990", "290", "590", "640",
               "700"]
DEBUG_WINDOW = ["544", "4", "740", "100"]
CRATES_AT_REST = 60
# How many frames the camera shakes for when the first crate lands.
CAMERA_SHAKE_FRAMES = 6

# The offline game (the player on its own data, the same run options) is
# what the online harbour must look like. Its frame k shows what the online
# run's frame k + arrival - 1 shows. Loading the scene from its bundle moves
# the game clock's phase by a part of a frame (the time manager's short first
# step after a scene load), so what moves on the game clock is left out: the
# falling crates and their shadows until they rest, the beacon's sparks, the
# embers, the walking keeper and fisher, the camera's shake, and the debug
# window's lines below its title (the frame counter, the keeper's state).
# The server's notice is left out while it shows; the tide moves nothing.
OFFLINE_FRAMES = 300
CLOCK_MOVED = ["40", "0", "300", "275", "90", "280", "360", "670", "340", "530", "750", "990", "544", "22", "740",
               "100"]
NOTICE_BAND = ["0", "120", "750", "260"]
# The interface that stands still but while a finger works it (a press's
# colour fades on the game clock): identical in every other frame.
STILL_INTERFACE = {"settings panel": "12 962 212 1108", "lamp counter": "240 20 520 95",
                   "lamp button": "180 1200 570 1310", "debug window's title": "544 4 740 22"}
PRESS_FRAMES_BEFORE, PRESS_FRAMES_AFTER = 3, 12
# Elsewhere the frames may differ by a few pixels of what moves on the game
# clock beyond its rectangles (an ember bouncing wide).
MAX_ELSEWHERE_PERCENT = 0.1


def start(command, label):
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    banner = process.stdout.readline().decode("utf-8", "replace")
    match = re.search(r"on 127\.0\.0\.1:(\d+)", banner)
    if not match:
        process.kill()
        road.fail("the %s did not start: '%s'" % (label, banner))
    return process, int(match.group(1))


def options_of(path, folder, frames=True):
    """The options of the run-options file but the frame count and the data
    folder (the road brings its own; and, unless frames, the written
    frames)."""
    skipped = ("--frames", "-bundle") if frames else ("--frames", "-bundle", "--png-dir", "--png-every")
    options = []
    with open(path) as source:
        for line in source:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 1)
            if parts[0] in skipped:
                continue
            options.append(parts[0])
            if len(parts) > 1:
                options.append(parts[1].replace("@BUILD@", folder))
    return options


# A road whose content server is not there (its port refuses connections):
# the server list cannot be fetched, and the road asks in its retry dialog
# whether to try again or quit; the dialog comes after the fetch's retries,
# some 70 frames after the fetch begins. A finger presses its "Retry" in
# frame 140 (the road fetches again and asks again) and its "Quit" in frame
# 330, which ends the run before its 400 frames. Every tenth frame is
# written.
DIALOG_FRAMES = 400
DIALOG_TOUCHES = "225,545,0,140;225,545,3,141;525,545,0,330;525,545,3,331"
DIALOG_SHOWN = (131, 321)
QUIT_BY = 341
DIALOG_MESSAGE = "VersionFileManager: serverlist.json could not be fetched: Could not connect to the server."


def check_retry_dialog(player, builder, glue, sample, frame_check, work):
    """The road against a port that refuses connections ends in its retry
    dialog, drawn over the loading screen, whose buttons retry and quit."""
    folder = os.path.join(work, "refused")
    home = os.path.join(folder, "home")
    os.makedirs(home)
    # Bound but not listening: a connection to it is refused, and no other
    # program can take the port meanwhile.
    with socket.socket() as closed:
        closed.bind(("127.0.0.1", 0))
        host = "127.0.0.1:%d" % closed.getsockname()[1]
        road.build_road_data(builder, glue, sample, os.path.join(folder, "content"), host,
                             os.path.join(folder, "bundle", "Data"), "refused road")
        env = dict(os.environ, HOME=home)
        env.pop("XDG_CONFIG_HOME", None)
        frames = os.path.join(folder, "frames")
        status, console = road.run([player, "-bundle", os.path.join(folder, "bundle"), "-app-home", home, "--frames",
                                    str(DIALOG_FRAMES), "-virtual-time", "--png-dir", frames, "--png-every", "10",
                                    "-touch", DIALOG_TOUCHES], env, timeout=300)
    if status != 0:
        road.fail("refused road: the player exited with %d:\n%s" % (status, console))
    if console.count(DIALOG_MESSAGE) != 2 or "No message box for" in console or "GameMain:" in console:
        road.fail("refused road: expected '%s' twice, asked in a dialog, and no game:\n%s" % (DIALOG_MESSAGE, console))
    for number in DIALOG_SHOWN:
        road.check_dialog(frame_check, os.path.join(frames, "frame_%05d.png" % number), 2, "refused road")
    if os.path.exists(os.path.join(frames, "frame_%05d.png" % QUIT_BY)):
        road.fail("refused road: the dialog's 'Quit' did not end the run")


# A game server staged to close the connection when the harbour reports
# its frame 30, as tools/run.sh --online starts it for
# ONLINE_GAME_SERVER=close-after:30.
STAGED_CLOSE = 30
CLOSED = ("Harbour Lights: the game server closed the connection (reason 7: the server closed the connection); "
          "the game is offline")


def check_staged_close(player, content_tool, content, content_port, game_tool, schedule, run_options, verdict, work,
                       bundle):
    """The road into the harbour against a game server staged to close 30
    frames after the scene arrived: the harbour logs in, the scene arrives,
    the server closes when the harbour reports its frame 30 and the harbour
    goes offline; the run's verdict says the failure was staged."""
    folder = os.path.join(work, "staged-close")
    home = os.path.join(folder, "home")
    os.makedirs(home)
    log = os.path.join(folder, "game-server.log")
    content_server = game_server = None
    try:
        content_server, _ = start([sys.executable, content_tool, content, str(content_port)], "content server")
        game_server, game_port = start([game_tool, "--schedule", schedule, "--close-after", str(STAGED_CLOSE),
                                        "--log", log], "game server")
        env = dict(os.environ, HOME=home)
        env.pop("XDG_CONFIG_HOME", None)
        status, console = road.run([player, "-bundle", bundle, "-app-home", home, "--frames", str(FRAMES)] +
                                   options_of(run_options, folder, frames=False) +
                                   ["-game-server", "127.0.0.1:%d" % game_port], env, timeout=300)
    finally:
        road.stop(content_server)
        road.stop(game_server)
    lines = console.splitlines()
    order = [GAME_LINES[0], "GameMain: the scene Harbour arrived", CLOSED]
    found = [next((n for n, line in enumerate(lines) if line.startswith(want)), -1) for want in order]
    if status != 0 or -1 in found or found != sorted(found):
        road.fail("staged close: expected %s in that order (the player exited with %d):\n%s" % (order, status, console))
    with open(log) as source:
        served = [line.rstrip("\n") for line in source]
    if "received a text message (51): frame %d" % STAGED_CLOSE not in served or \
            "closed the connection in the game's frame %d" % STAGED_CLOSE not in served:
        road.fail("staged close: the game server did not close at the harbour's frame %d:\n%s" %
                  (STAGED_CLOSE, "\n".join(served)))
    console_file = os.path.join(folder, "console.txt")
    with open(console_file, "w") as out:
        out.write(console)
    judged = subprocess.run(["bash", verdict, console_file, str(status)], capture_output=True, text=True,
                            env=dict(os.environ, ONLINE_GAME_SERVER="close-after:%d" % STAGED_CLOSE))
    said = "the game server failed the harbour as staged (ONLINE_GAME_SERVER=close-after:%d): %s" % (
        STAGED_CLOSE, CLOSED[len("Harbour Lights: "):])
    if judged.returncode != 1 or said not in judged.stderr:
        road.fail("staged close: the verdict exits %d and says:\n%s" % (judged.returncode,
                                                                        judged.stdout + judged.stderr))


def press_frames(options):
    """The frames in which the run options' touches begin."""
    touches = options[options.index("-touch") + 1] if "-touch" in options else ""
    return [int(touch.split(",")[3]) for touch in touches.split(";") if touch and touch.split(",")[2] == "0"]


def shake_frame(console, label):
    found = re.search(r"the camera shakes as the crate lands, in frame (\d+)", console)
    if not found:
        road.fail("%s: the camera did not shake:\n%s" % (label, console))
    return int(found.group(1))


def compare_with_offline(frame_check, offline, online, arrival, noticed, shakes, presses):
    """The online harbour's frames against the offline game's, but for what
    moves on the game clock and the server's notice."""
    last = min(OFFLINE_FRAMES, FRAMES - arrival + 1)
    # The scripts' frame n shows in offline frame n - 1.
    shaking = range(min(shakes) - 3, max(shakes) + CAMERA_SHAKE_FRAMES + 1)
    compared = 0
    for k in range(1, last + 1):
        if k in shaking:
            continue
        a = os.path.join(offline, "frame_%05d.png" % k)
        b = os.path.join(online, "frame_%05d.png" % (k + arrival - 1))
        pressed = any(press - PRESS_FRAMES_BEFORE <= k <= press + PRESS_FRAMES_AFTER for press in presses)
        left_out = list(CLOCK_MOVED)
        if k <= CRATES_AT_REST + arrival:
            left_out += CRATES_FALL
        if noticed[0] - 5 <= k + arrival - 1 <= noticed[-1] + 5:
            left_out += NOTICE_BAND
        if pressed:
            for band in STILL_INTERFACE.values():
                left_out += band.split()
        else:
            for name, band in STILL_INTERFACE.items():
                status, output = frame_check.run(["differ", a, b, "inside"] + band.split())
                if status != 0 or float(output.split()[0]) != 0.0:
                    road.fail("offline frame %d and online frame %d: the %s differs: %s" %
                              (k, k + arrival - 1, name, output))
        status, output = frame_check.run(["differ", a, b, "outside"] + left_out)
        if status != 0 or float(output.split()[0]) > MAX_ELSEWHERE_PERCENT:
            road.fail("offline frame %d and online frame %d differ beyond what moves on the game clock: %s" %
                      (k, k + arrival - 1, output))
        compared += 1
    return compared


def digest(path):
    with open(path, "rb") as source:
        return hashlib.md5(source.read()).hexdigest()


def bundle_requests(log):
    return {name: len(re.findall(r'"GET [^ ]*/%s HTTP' % re.escape(name), log)) for name in road.BUNDLES}


def main():
    (player, builder, glue, sample, content_tool, game_tool, frame_check_tool, run_options, schedule, work,
     verdict) = sys.argv[1:12]
    # Its process ends with this script's, when its input closes.
    frame_check = road.FrameCheck(frame_check_tool)
    shutil.rmtree(work, ignore_errors=True)
    content = os.path.join(work, "content")
    bundle = os.path.join(work, "bundle")
    os.makedirs(content)
    content_server = game_server = None
    game_log = os.path.join(work, "game-server.log")
    try:
        content_server, content_port = start([sys.executable, content_tool, content, "0"], "content server")
        game_server, game_port = start([game_tool, "--schedule", schedule, "--log", game_log], "game server")
        road.build_road_data(builder, glue, sample, content, "127.0.0.1:%d" % content_port,
                             os.path.join(bundle, "Data"))

        runs = {}
        for name, home_name in (("first", "home-a"), ("other", "home-b"), ("cached", "home-a")):
            folder = os.path.join(work, name)
            home = os.path.join(work, home_name)
            os.makedirs(folder)
            os.makedirs(home, exist_ok=True)
            env = dict(os.environ, HOME=home)
            env.pop("XDG_CONFIG_HOME", None)
            command = [player, "-bundle", bundle, "-app-home", home, "--frames", str(FRAMES)]
            # The run on the same home folder is judged by its console only.
            command += options_of(run_options, folder, frames=name != "cached")
            command += ["-game-server", "127.0.0.1:%d" % game_port]
            status, console = road.run(command, env, timeout=300)
            if status != 0:
                road.fail("%s run: the player exited with %d:\n%s" % (name, status, console))
            road.check_run(console, name + " run")
            for line in GAME_LINES:
                if console.count(line) != 1:
                    road.fail("%s run: expected '%s' once:\n%s" % (name, line, console))
            runs[name] = (folder, console, road.arrival_frame(console, name + " run"))
            if name == "first":
                requests = road.stop(content_server).decode("utf-8", "replace")
                content_server = None
                counts = bundle_requests(requests)
                if any(count != 1 for count in counts.values()):
                    road.fail("first run: expected each bundle once, found %s:\n%s" % (counts, requests))
                # The same content, served again for the later runs.
                content_server, _ = start([sys.executable, content_tool, content, str(content_port)],
                                          "content server")
            if name == "other":
                road.stop(content_server)
                content_server, _ = start([sys.executable, content_tool, content, str(content_port)],
                                          "content server")
        requests = road.stop(content_server).decode("utf-8", "replace")
        content_server = None
        counts = bundle_requests(requests)
        if any(counts.values()):
            road.fail("cached run: bundles fetched again: %s:\n%s" % (counts, requests))
        # Fewer frames cached on a quiet machine; the road's frames follow the
        # transfers' wall time, so this is told, not judged.
        fetched, cached = runs["first"][2], runs["cached"][2]

        # The loading screen in the first frame, then the harbour with the
        # server's notice for its 90 frames.
        first_folder, _, first_arrival = runs["first"]
        frames = os.path.join(first_folder, "frames")
        road.check_loading_screen(frame_check, frames, "first run")
        # The offline game, for the harbour to be compared with.
        offline = os.path.join(work, "offline")
        os.makedirs(offline)
        offline_options = options_of(run_options, offline)
        status, offline_console = road.run([player, "--frames", str(OFFLINE_FRAMES)] + offline_options, timeout=300)
        if status != 0:
            road.fail("offline run: the player exited with %d:\n%s" % (status, offline_console))
        noticed = []
        for number in range(1, FRAMES + 1):
            path = os.path.join(frames, "frame_%05d.png" % number)
            status, output = frame_check.run(["near", path] + NOTICE)
            if status != 0:
                road.fail("dazaz-frame-check failed on %s:\n%s" % (path, output))
            if int(output.split()[0]) > 20000:
                noticed.append(number)
        if len(noticed) != NOTICE_FRAMES or noticed[-1] - noticed[0] != NOTICE_FRAMES - 1 or \
                noticed[0] <= first_arrival:
            road.fail("the notice shows in frames %s, not in %d consecutive harbour frames" %
                      (noticed, NOTICE_FRAMES))

        # The scripts count the harbour's frames alike online and offline.
        shakes = [shake_frame(offline_console, "offline run"), shake_frame(runs["first"][1], "first run")]
        compared = compare_with_offline(frame_check, os.path.join(offline, "frames"), frames, first_arrival, noticed,
                                        shakes, press_frames(offline_options))

        # Two runs on fresh home folders: the same harbour from its first
        # frame (the one before its arrival is logged). The road's length
        # follows the transfers' timing, and the physics' fixed steps keep
        # their phase from the run's start: for roads of different lengths
        # the game clock's phase differs as it does against the offline game,
        # so the frames differ as those do (what moves on the game clock, the
        # falling crates until they rest), and the sound starts later; frames
        # and sound are compared byte for byte for roads of one length.
        other_folder, _, other_arrival = runs["other"]
        harbour = FRAMES - max(first_arrival, other_arrival) + 2
        differing = []
        for number in range(1, harbour + 1):
            a = os.path.join(frames, "frame_%05d.png" % (first_arrival - 2 + number))
            b = os.path.join(other_folder, "frames", "frame_%05d.png" % (other_arrival - 2 + number))
            if digest(a) != digest(b):
                differing.append(number)
        def keep_differing(number):
            # The pair of frames and both runs' consoles are kept beside the
            # work folder, which the next run clears.
            kept = work + "-differing"
            shutil.rmtree(kept, ignore_errors=True)
            os.makedirs(kept)
            for name, folder, arrival in (("first", frames, first_arrival),
                                          ("other", os.path.join(other_folder, "frames"), other_arrival)):
                shutil.copy(os.path.join(folder, "frame_%05d.png" % (arrival - 2 + number)),
                            os.path.join(kept, name + ".png"))
                with open(os.path.join(kept, name + ".console"), "w") as console:
                    console.write(runs[name][1])
            return kept

        if differing and first_arrival == other_arrival:
            number = differing[0]
            a = os.path.join(frames, "frame_%05d.png" % (first_arrival - 2 + number))
            b = os.path.join(other_folder, "frames", "frame_%05d.png" % (other_arrival - 2 + number))
            _, output = frame_check.run(["differ", a, b, "outside"])
            road.fail("harbour frames %s differ between the fresh runs (frame %d by %s; it and both consoles kept in "
                      "%s)" % (differing, number, output.strip(), keep_differing(number)))
        # The camera shakes for a few frames when the first crate lands, in
        # whichever frame that is: those frames move whole in either run.
        shaking = set()
        for _, console, arrival in (runs["first"], runs["other"]):
            found = re.search(r"the camera shakes as the crate lands, in frame (\d+)", console)
            if found:
                landing = int(found.group(1)) - arrival + 2
                shaking.update(range(landing - 1, landing + CAMERA_SHAKE_FRAMES + 2))
        for number in differing:
            if number in shaking:
                continue
            a = os.path.join(frames, "frame_%05d.png" % (first_arrival - 2 + number))
            b = os.path.join(other_folder, "frames", "frame_%05d.png" % (other_arrival - 2 + number))
            moving = CRATES_FALL if number <= CRATES_AT_REST + abs(first_arrival - other_arrival) else []
            status, output = frame_check.run(["differ", a, b, "outside"] + CLOCK_MOVED + moving + DEBUG_WINDOW)
            if status != 0 or float(output.split()[0]) > MAX_ELSEWHERE_PERCENT:
                kept = keep_differing(number)
                road.fail("harbour frame %d differs between the fresh runs (arriving in frames %d and %d) beyond "
                          "what moves on the game clock: %s (both kept in %s)" %
                          (number, first_arrival, other_arrival, output, kept))
        if first_arrival == other_arrival and digest(os.path.join(first_folder, "harbour.wav")) != \
                digest(os.path.join(other_folder, "harbour.wav")):
            road.fail("the fresh runs' sound differs")
        if differing:
            print("the roads took %d and %d frames: the falling crates differ in harbour frames %s" %
                  (first_arrival - 2, other_arrival - 2, differing))
        # The scene arrives at the end of the harbour's first frame.
        print("loading screen in frames 1 to %d, the harbour from frame %d (%d cached), the notice in frames "
              "%d to %d; %d of %d harbour frames alike in both fresh runs; %d harbour frames as the offline game "
              "draws them" % (first_arrival - 2, first_arrival - 1, cached - 1, noticed[0], noticed[-1],
                              harbour - len(differing), harbour, compared))
    finally:
        road.stop(content_server)
        road.stop(game_server)

    check_staged_close(player, content_tool, content, content_port, game_tool, schedule, run_options, verdict, work,
                       bundle)
    check_retry_dialog(player, builder, glue, sample, frame_check, work)

    with open(game_log) as source:
        log = [line.rstrip("\n") for line in source]
    # One session a run, in order.
    sessions = [log[i:i + len(SERVER_LOG)] for i, line in enumerate(log) if line == SERVER_LOG[0]]
    if len(sessions) != 3:
        road.fail("expected three sessions in the game server's log:\n%s" % "\n".join(log))
    for session in sessions:
        if len(session) != len(SERVER_LOG) or any(not got.startswith(want) for got, want in zip(session, SERVER_LOG)):
            road.fail("the game server's log is not in order:\n%s" % "\n".join(log))
    return 0


if __name__ == "__main__":
    road.exit_with(main)
