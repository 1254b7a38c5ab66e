#!/usr/bin/env python3
"""Runs the player through the start-up road against the content server tool.

Starts tools/content-server.py on 127.0.0.1 with a port the system picks,
builds the road's bundle and content folder for that port with the data
builder, runs the player on the bundle (its first scene carries the game's
bootstrap) and checks that the road reaches the game's scripts, which load
the game's scene from its fetched bundle, whose scripts then start: their
log lines once each and in order, no error line; the loading screen's
picture over the whole screen and its labels (the build text at the bottom,
the status line below the middle) are drawn in the first run's frames. A second run finds the content in place: the
scripts start again and no bundle is fetched again (the frames to the game's
scene of both runs are printed). The tool is stopped at the end, also when a check fails.

    PlayerRoadEndToEnd.py <player> <data builder> <script glue> <sample folder>
                          <content server tool> <work folder> <frame check tool>
"""
import os
import re
import shutil
import subprocess
import sys

# The game's script lines, in the order the road brings them (the start-up
# scripts are the project's eight and the scene settings the builder writes).
SCRIPT_LINES = [
    "GameMain: awake 1",
    "GameMain: started, the content is ready",
    "GameMain: first frame",
    "GameMain: loading the scene Harbour",
    "JsEngineHost: a new scene's 9 of 9 start-up scripts joined",
    "Harbour Lights: scripts running, 32 lanterns lit",
    "AssetLoader: the scene Harbour is loaded",
    "GameMain: the scene Harbour arrived in frame ",
]
# The bundles the road fetches: the game root's two and the game's scene.
BUNDLES = ("gameroot_1", "scriptroot_1", "scene/harbour_1")
# Runs judged by their console alone draw on a small screen: drawing the
# frames is most of a run's work, and nothing looks at them.
SMALL_SCREEN = ["-screen-width", "150", "-screen-height", "268", "-screen-scale", "1"]


def arrival_frame(output, label):
    match = re.search(r"GameMain: the scene Harbour arrived in frame (\d+)", output)
    if not match:
        fail("%s: the game's scene did not arrive:\n%s" % (label, output))
    return int(match.group(1))
# What the bootstrap says on its way there.
ROAD_LINES = [
    "GameBootstrap: content ready",
    "GameBootstrap: checking the client version",
    "GameBootstrap: content checked",
    "GameBootstrap: loading shaders",
    "GameBootstrap: creating the game root",
    "JsEngineHost: waking with script sources",
]
# Words of error lines, as the sample's end-to-end test looks for them, the
# engine's complaints about misuse, and the message box's stand-in (a dialog
# the road would have shown).
FAILURES = ["rror", "xception", "could not be loaded", "Failed", "failed", "missing", "should not",
            "not supported", "No message box for"]


def fail(text):
    raise AssertionError(text)


def exit_with(main):
    """Runs a check's main: a failed check prints its text and exits 1."""
    try:
        sys.exit(main())
    except AssertionError as error:
        print(error, file=sys.stderr)
        sys.exit(1)


def stop(process):
    """Ends a server the check started and gives back what it wrote to its
    standard error (its request log)."""
    if process is None:
        return b""
    process.terminate()
    try:
        _, errors = process.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        _, errors = process.communicate()
    return errors


def run(command, env=None, timeout=120):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=timeout)
    return result.returncode, result.stdout.decode("utf-8", "replace")


class FrameCheck:
    """The frame statistics tool in its batch mode: one process answers every
    question of a check, so that each frame is decoded once however many
    questions are asked of it. run(arguments) answers as a run of the tool
    with those arguments would: its status and what it printed."""

    def __init__(self, tool):
        self.process = subprocess.Popen([tool, "batch"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def run(self, arguments):
        if any("\t" in word or "\n" in word for word in arguments):
            fail("dazaz-frame-check: a word with a tab or a line break: %s" % arguments)
        self.process.stdin.write("\t".join(arguments) + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline()
        if not answer:
            fail("dazaz-frame-check stopped (status %s) when asked %s" % (self.process.poll(), arguments))
        if answer.startswith("error: "):
            return 2, answer[len("error: "):]
        return 0, answer

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


def build_road_data(builder, glue, sample, content, host, data, label=""):
    """Builds the road's data folder into data and its content for host into
    content with the data builder; fails the check when it fails."""
    status, output = run([builder, "--script", glue, "--road", os.path.join(sample, "Road"), "--content", content,
                          "--content-host", host, sample, data])
    if status != 0:
        fail("%sthe data builder failed with %d:\n%s" % (label + ": " if label else "", status, output))


def is_frame(line):
    """A line of a logged stack: "Class:Method(arguments)", maybe after a
    return type; messages say "Who: what" and rarely end in a bracket."""
    if not line.endswith(")") or "(" not in line:
        return False
    head = line.split("(", 1)[0]
    return ":" in head and ": " not in head


def messages(output):
    """What the run printed but the stacks of its log entries and their
    "[ line n]" and "(Filename: ...)" lines."""
    return [line for line in output.splitlines()
            if line.strip() and not is_frame(line) and not line.startswith(("[ line", "(Filename:"))]


def check_run(output, label):
    previous = -1
    for line in ROAD_LINES + SCRIPT_LINES:
        at = output.find(line)
        if at < 0 or at < previous:
            fail("%s: '%s' missing or out of order in:\n%s" % (label, line, output))
        previous = at
    for line in SCRIPT_LINES:
        count = output.count(line)
        if count != 1:
            fail("%s: expected '%s' once, found it %d times:\n%s" % (label, line, count, output))
    for line in messages(output):
        for word in FAILURES:
            if word in line:
                fail("%s: unexpected '%s' in the line '%s' of:\n%s" % (label, word, line, output))


# The loading screen's labels, white on the dark camera background: pixels
# near white in each label's band (x0 y0 x1 y1 from the top-left corner of
# the 750x1334 frame), at least this many (a line of text has thousands).
LABEL_BANDS = {"build text": "0 1200 750 1334", "status line": "0 800 750 940"}
MIN_TEXT_PIXELS = 500


# The road's camera clears to its background colour; the loading screen's
# picture covers the whole screen in front of it, so next to none of the
# first frame's pixels keep that colour (the labels' glyphs have none).
CAMERA_BACKGROUND = ["20", "26", "41"]
MAX_BACKGROUND_PIXELS = 1000


def check_loading_screen(frame_check, frames, label):
    """The first frame shows the loading screen's picture and both its
    labels."""
    first = os.path.join(frames, "frame_00001.png")
    status, output = frame_check.run(["near", first] + CAMERA_BACKGROUND + ["12", "outside", "0", "0", "0", "0"])
    if status != 0:
        fail("%s: dazaz-frame-check failed on %s:\n%s" % (label, first, output))
    if int(output.split()[0]) > MAX_BACKGROUND_PIXELS:
        fail("%s: the loading screen's picture is not drawn in %s: %s pixels show the camera's background" %
             (label, first, output.split()[0]))
    for name, band in LABEL_BANDS.items():
        status, output = frame_check.run(["near", first, "255", "255", "255", "40", "inside"] + band.split())
        if status != 0:
            fail("%s: dazaz-frame-check failed on %s:\n%s" % (label, first, output))
        count = int(output.split()[0])
        if count < MIN_TEXT_PIXELS:
            fail("%s: the loading screen's %s has %d text pixels in %s, fewer than %d" %
                 (label, name, count, first, MIN_TEXT_PIXELS))


# The road's message box over the loading screen: a dark backing in the
# middle of the screen, the message in white in its upper part and the
# buttons' light blue faces below it (one button is centred).
DIALOG_BACKING = ["45", "447", "705", "887"]
# Below the buttons, where the loading screen's status line lies: the
# backing alone, opaque, nothing of the status line through it or beside it.
DIALOG_BACKING_COLOUR = ["25", "41", "77"]
DIALOG_STATUS_BAND = ["25", "835", "725", "925"]
DIALOG_TEXT_BAND = ["60", "560", "690", "640"]
DIALOG_BUTTONS = {1: ["255", "749", "495", "829"], 2: ["105", "749", "645", "829"]}
BUTTON_FACE = ["115", "158", "255"]
# Most of a button's face (its caption takes the rest), and a line of text.
MIN_FACE_PIXELS = 15000
MIN_MESSAGE_PIXELS = 500


def check_dialog(frame_check, frame, buttons, label):
    """The frame shows the message box with its message and so many buttons."""
    checks = [("the buttons' faces", BUTTON_FACE + ["12", "inside"] + DIALOG_BUTTONS[buttons],
               buttons * MIN_FACE_PIXELS),
              ("the message", ["255", "255", "255", "40", "inside"] + DIALOG_TEXT_BAND, MIN_MESSAGE_PIXELS)]
    for name, arguments, least in checks:
        status, output = frame_check.run(["near", frame] + arguments)
        if status != 0 or int(output.split()[0]) < least:
            fail("%s: the dialog is not drawn in %s (%s): %s" % (label, frame, name, output))
    # The backing is dark where the loading screen's picture is light.
    status, output = frame_check.run(["mean", frame, "inside"] + DIALOG_BACKING)
    if status != 0 or float(output.split()[0]) > 90.0:
        fail("%s: the dialog's backing is not drawn in %s: %s" % (label, frame, output))
    status, output = frame_check.run(["near", frame] + DIALOG_BACKING_COLOUR + ["6", "inside"] + DIALOG_STATUS_BAND)
    if status != 0 or float(output.split()[1]) < 100.0:
        fail("%s: the loading screen's status line shows through or beside the dialog in %s: %s of the band is "
             "the backing" % (label, frame, output.strip()))


def main():
    player, builder, glue, sample, server_tool, work, frame_check_tool = sys.argv[1:8]
    shutil.rmtree(work, ignore_errors=True)
    content = os.path.join(work, "content")
    bundle = os.path.join(work, "bundle")
    home = os.path.join(work, "home")
    os.makedirs(content)
    os.makedirs(home)
    server = subprocess.Popen([sys.executable, server_tool, content, "0"], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
    try:
        banner = server.stdout.readline().decode("utf-8", "replace")
        match = re.search(r"on 127\.0\.0\.1:(\d+)", banner)
        if not match:
            fail("the content server did not start: '%s'" % banner)
        host = "127.0.0.1:" + match.group(1)
        build_road_data(builder, glue, sample, content, host, os.path.join(bundle, "Data"))
        # The player keeps its persistent files under the home folder.
        env = dict(os.environ, HOME=home)
        env.pop("XDG_CONFIG_HOME", None)
        command = [player, "-bundle", bundle, "-app-home", home, "--frames", "90"]
        frames = os.path.join(work, "frames")
        status, first = run(command + ["--png-dir", frames, "--png-every", "1"], env)
        if status != 0:
            fail("the player exited with %d:\n%s" % (status, first))
        check_run(first, "first run")
        with FrameCheck(frame_check_tool) as frame_check:
            check_loading_screen(frame_check, frames, "first run")
        if "AssetLoader: update of 3 changed bundles: 0 present, 3 to download" not in first:
            fail("first run: the bundles were not downloaded:\n%s" % first)
        status, second = run(command + SMALL_SCREEN, env)
        if status != 0:
            fail("the player exited with %d on the second run:\n%s" % (status, second))
        check_run(second, "second run")
        # Fewer frames cached on a quiet machine; the road's frames follow the
        # transfers' wall time, so this is told, not judged.
        fetched, cached = arrival_frame(first, "first run"), arrival_frame(second, "second run")
        print("the game's scene arrived in frame %d fetching, %d cached" % (fetched, cached))
    finally:
        requests = stop(server)
    requests = requests.decode("utf-8", "replace")
    # Each bundle came once, in the first run; the second run asked for the
    # server list again (never cached) and for the version record of what it
    # has.
    for name in BUNDLES:
        count = len(re.findall(r'"GET [^ ]*/%s HTTP' % name, requests))
        if count != 1:
            fail("expected one request for %s, found %d:\n%s" % (name, count, requests))
    for path, count in (("/res/ios/serverlist.json", 2), ("/content/res/ios/assets/version_0.dat", 1),
                        ("/content/res/ios/assets/version_1.dat", 1)):
        found = len(re.findall(r'"GET %s[?]' % re.escape(path), requests))
        if found != count:
            fail("expected %d requests for %s, found %d:\n%s" % (count, path, found, requests))
    return 0


if __name__ == "__main__":
    exit_with(main)
