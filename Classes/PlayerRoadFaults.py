#!/usr/bin/env python3
"""Runs the start-up road against a content server that fails the game.

The server (started here on 127.0.0.1 with a port the system picks, stopped
at the end) serves the road's content folder like tools/content-server.py,
but for the game root's bundle it either stops in the middle of the body
(the connection closes after half the bytes) or serves bytes that do not
match the bundle's digest. Each case runs the player on a fresh home folder
and checks that it ends by itself with a clear line on the console and no
crash, the road's fatal dialog (one button) over the loading screen in its
last frame, and what the server was asked for. Damaged bytes are refused and not
kept: the index stays at its old revision, so the next launch on the same
home folder asks for the bundle again and reports it again.

    PlayerRoadFaults.py <player> <data builder> <script glue> <sample folder>
                        <work folder> <frame check tool>
"""
import functools
import http.server
import os
import re
import shutil
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import PlayerRoadEndToEnd as road  # noqa: E402

BUNDLE = "gameroot_1"
FRAMES = 300


class FaultyHandler(http.server.SimpleHTTPRequestHandler):
    mode = "cut"
    requests = []
    lock = threading.Lock()

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        parsed = urllib.parse.urlsplit(self.path)
        if parsed.path == "/resolve":
            body = b"127.0.0.1;"
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        local = os.path.join(self.directory, parsed.path.lstrip("/"))
        if parsed.path.endswith("/" + BUNDLE) and os.path.isfile(local):
            with open(local, "rb") as source:
                data = source.read()
            with self.lock:
                self.requests.append(BUNDLE)
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if self.mode == "cut":
                # Half the body, then the connection goes.
                self.wfile.write(data[:len(data) // 2])
                self.wfile.flush()
                self.close_connection = True
                self.connection.shutdown(2)
                return
            damaged = bytearray(data)
            damaged[len(damaged) // 2] ^= 0xFF
            self.wfile.write(bytes(damaged))
            return
        self.path = parsed.path
        super().do_GET()


def main():
    player, builder, glue, sample, work, frame_check_tool = sys.argv[1:7]
    # Its process ends with this script's, when its input closes.
    frame_check = road.FrameCheck(frame_check_tool)
    shutil.rmtree(work, ignore_errors=True)
    content = os.path.join(work, "content")
    bundle = os.path.join(work, "bundle")
    os.makedirs(content)
    handler = functools.partial(FaultyHandler, directory=content)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        host = "127.0.0.1:%d" % server.server_address[1]
        road.build_road_data(builder, glue, sample, content, host, os.path.join(bundle, "Data"))
        # The mode, the console line the road ends with (before its dialog
        # says that the update could not be installed), how often the bundle
        # may be asked for at least and at most in one launch, and the
        # launches on one home folder.
        cases = [
            ("cut", "Cannot fetch http://%s/content/res/ios/assets/%s" % (host, BUNDLE), 2, None, 1),
            ("corrupt", "should have digest", 1, 1, 2),
        ]
        for mode, line, least, most, launches in cases:
            FaultyHandler.mode = mode
            home = os.path.join(work, "home-" + mode)
            os.makedirs(home)
            env = dict(os.environ, HOME=home)
            env.pop("XDG_CONFIG_HOME", None)
            for launch in range(1, launches + 1):
                label = "%s, launch %d" % (mode, launch)
                with FaultyHandler.lock:
                    del FaultyHandler.requests[:]
                frames = os.path.join(work, "frames-%s-%d" % (mode, launch))
                status, console = road.run([player, "-bundle", bundle, "-app-home", home, "--frames", str(FRAMES),
                                            "-virtual-time", "--png-dir", frames, "--png-every", str(FRAMES - 1)],
                                           env, timeout=200)
                if status != 0:
                    road.fail("%s: the player exited with %d:\n%s" % (label, status, console))
                if line not in console:
                    road.fail("%s: no '%s' on the console:\n%s" % (label, line, console))
                if "GameMain: started" in console:
                    road.fail("%s: the game started on content that did not arrive whole:\n%s" % (label, console))
                if "No message box for" in console:
                    road.fail("%s: the road's dialog had no message box:\n%s" % (label, console))
                road.check_dialog(frame_check, os.path.join(frames, "frame_%05d.png" % FRAMES), 1, label)
                with FaultyHandler.lock:
                    asked = FaultyHandler.requests.count(BUNDLE)
                if asked < least or (most is not None and asked > most):
                    road.fail("%s: the bundle was asked for %d times, expected %d to %s" %
                              (label, asked, least, most if most is not None else "more"))
                print("%s: '%s', the bundle asked for %d times" % (label, line, asked))
    finally:
        server.shutdown()
        server.server_close()
    return 0


if __name__ == "__main__":
    road.exit_with(main)
