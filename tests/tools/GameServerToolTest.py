#!/usr/bin/env python3
"""Runs dazaz-game-server as a person would: bad options and a bad schedule
are refused with the reason; started on a port the system picks with a
schedule and a log, it prints its port, answers a handshake on 127.0.0.1,
logs it, and stops cleanly on SIGTERM; with --refuse-login it refuses a
login, and with --close-after it closes once the game reports that frame.
Only 127.0.0.1 is contacted."""
import os
import re
import signal
import socket
import struct
import subprocess
import sys
import tempfile


def fail(text):
    print(text, file=sys.stderr)
    sys.exit(1)


def message(ident, body=b""):
    """A whole message: length, two routes, the id, two flag bytes, body."""
    return struct.pack(">iiihBB", 16 + len(body), 0, 0, ident, 0, 0) + body


def read_message(connection):
    data = b""
    while len(data) < 4 or len(data) < struct.unpack(">i", data[:4])[0]:
        chunk = connection.recv(4096)
        if not chunk:
            fail("the server closed before a whole message: %r" % data)
        data += chunk
    return data


class Rc4:
    """The stream's cipher, one direction."""

    def __init__(self, key):
        self.s = list(range(256))
        j = 0
        for i in range(256):
            j = (j + self.s[i] + key[i % len(key)]) & 0xFF
            self.s[i], self.s[j] = self.s[j], self.s[i]
        self.i = self.j = 0

    def apply(self, data):
        out = bytearray(data)
        for n in range(len(out)):
            self.i = (self.i + 1) & 0xFF
            self.j = (self.j + self.s[self.i]) & 0xFF
            self.s[self.i], self.s[self.j] = self.s[self.j], self.s[self.i]
            out[n] ^= self.s[(self.s[self.i] + self.s[self.j]) & 0xFF]
        return bytes(out)


class Client:
    """Logs in as the game does (handshake, hello, login over the keyed
    stream) and reads what follows."""

    def __init__(self, port):
        self.connection = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.pending = b""
        self.send_cipher = self.receive_cipher = None

    def send(self, ident, body=b""):
        data = message(ident, body)
        self.connection.sendall(self.send_cipher.apply(data) if self.send_cipher else data)

    def next(self):
        """The next whole message; None when the server closed."""
        while len(self.pending) < 4 or len(self.pending) < struct.unpack(">i", self.pending[:4])[0]:
            chunk = self.connection.recv(4096)
            if not chunk:
                return None
            self.pending += self.receive_cipher.apply(chunk) if self.receive_cipher else chunk
        length = struct.unpack(">i", self.pending[:4])[0]
        whole, self.pending = self.pending[:length], self.pending[length:]
        return whole

    def log_in(self):
        """The login's answer."""
        self.send(1)
        reply = self.next()
        # The key text: after the reply's empty map, two numbers and the
        # key block's length.
        key = reply[16 + 4 + 8 + 4:]
        self.send_cipher, self.receive_cipher = Rc4(key), Rc4(key)
        self.send(16, text_field("hello") + struct.pack(">ii", 1, 1))
        self.next()
        self.send(32, struct.pack(">i", 0) + text_field("tag"))
        return self.next()


def text_field(text):
    return struct.pack(">h", len(text)) + text.encode()


def data_text(whole):
    """What a data message (82) carries: after its stamp, value, empty list
    and the text's length."""
    return whole[16 + 8 + 4 + 4 + 4:].decode() if struct.unpack(">h", whole[12:14])[0] == 82 else None


def serve(tool, options, folder, talk):
    """The tool started with the options and a log; talk(port) runs against
    it. The log's lines."""
    log = os.path.join(folder, "staged.log")
    server = subprocess.Popen([tool, "--port", "0", "--log", log] + options, stdout=subprocess.PIPE, text=True)
    try:
        found = re.match(r"serving on 127\.0\.0\.1:(\d+)$", server.stdout.readline().strip())
        if not found:
            fail("%s: no port in the banner" % options)
        talk(int(found.group(1)))
        server.send_signal(signal.SIGTERM)
        server.wait(timeout=10)
    finally:
        if server.poll() is None:
            server.kill()
            server.wait()
    with open(log) as source:
        return source.read().splitlines()


def refused(port):
    client = Client(port)
    answer = client.log_in()
    # The login state: after the answer's one-pair map and two numbers.
    if answer is None or answer[16 + 10 + 8] != 4:
        fail("--refuse-login: the login's answer %r" % answer)


def closed_after_frame_40(port):
    client = Client(port)
    if client.log_in()[16 + 10 + 8] != 1:
        fail("--close-after: the login was refused")
    texts = []
    while not texts or not texts[-1].startswith("schedule end"):
        texts.append(data_text(client.next()))
    if texts != ["report 40", "tide 45 7", "schedule end 2"]:
        fail("--close-after: the schedule %r" % texts)
    client.send(51, struct.pack(">i", 0) + text_field("frame 39"))
    client.send(36, struct.pack(">i", 0) + struct.pack(">d", 0.0))
    if client.next() is None:
        fail("--close-after 40: closed at the game's frame 39")
    client.send(51, struct.pack(">i", 0) + text_field("frame 40"))
    client.connection.settimeout(5)
    if client.next() is not None:
        fail("--close-after 40: the connection stayed after the game's frame 40")


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        status = subprocess.run([tool, "--port", "70000"], capture_output=True, text=True, timeout=10)
        if status.returncode != 2 or "is no port" not in status.stderr or "usage:" not in status.stderr:
            fail("a bad port: %d %r" % (status.returncode, status.stderr))
        for options, said in [(["--storm"], "unknown option"), (["--close-after", "0"], "is no frame number"),
                              (["--close-after", "4x"], "is no frame number"), (["--close-after"], "missing value")]:
            status = subprocess.run([tool] + options, capture_output=True, text=True, timeout=10)
            if status.returncode != 2 or said not in status.stderr or "usage:" not in status.stderr:
                fail("%s: %d %r" % (options, status.returncode, status.stderr))
        schedule = os.path.join(folder, "schedule.txt")
        with open(schedule, "w") as out:
            out.write("60 tide 7\n30 tide 8\n")
        status = subprocess.run([tool, "--schedule", schedule], capture_output=True, text=True, timeout=10)
        if status.returncode != 1 or "line 2: frame 30 comes before the frame of the line above" not in status.stderr:
            fail("a bad schedule: %d %r" % (status.returncode, status.stderr))
        status = subprocess.run([tool, "--schedule", os.path.join(folder, "none.txt")], capture_output=True,
                                text=True, timeout=10)
        if status.returncode != 1 or "cannot read the schedule" not in status.stderr:
            fail("a missing schedule: %d %r" % (status.returncode, status.stderr))

        with open(schedule, "w") as out:
            out.write("# one tide\n60 tide 7\n")
        log = os.path.join(folder, "server.log")
        server = subprocess.Popen([tool, "--port", "0", "--schedule", schedule, "--log", log],
                                  stdout=subprocess.PIPE, text=True)
        try:
            banner = server.stdout.readline()
            found = re.match(r"serving on 127\.0\.0\.1:(\d+)$", banner.strip())
            if not found:
                fail("no port in the banner %r" % banner)
            with socket.create_connection(("127.0.0.1", int(found.group(1))), timeout=10) as connection:
                connection.sendall(message(1))
                reply = read_message(connection)
                if struct.unpack(">h", reply[12:14])[0] != 2:
                    fail("the handshake's answer is no message 2: %r" % reply)
            server.send_signal(signal.SIGTERM)
            if server.wait(timeout=10) != 0:
                fail("the server did not stop cleanly: %d" % server.returncode)
        finally:
            if server.poll() is None:
                server.kill()
                server.wait()
        with open(log) as source:
            lines = source.read().splitlines()
        expected = ["listening on 127.0.0.1:%s" % found.group(1), "received the handshake (1)"]
        if lines[:2] != expected or lines[-1] != "stopped":
            fail("the log reads %r" % lines)

        with open(schedule, "w") as out:
            out.write("45 tide 7\n")
        lines = serve(tool, ["--schedule", schedule, "--refuse-login"], folder, refused)
        if "refused the login" not in lines:
            fail("--refuse-login: the log reads %r" % lines)
        lines = serve(tool, ["--schedule", schedule, "--close-after", "40"], folder, closed_after_frame_40)
        if lines[-2:] != ["closed the connection in the game's frame 40", "stopped"]:
            fail("--close-after: the log reads %r" % lines)
    return 0


if __name__ == "__main__":
    sys.exit(main())
