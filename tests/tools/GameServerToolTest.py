#!/usr/bin/env python3
"""Runs dazaz-game-server as a person would: bad options and a bad schedule
are refused with the reason; started on a port the system picks with a
schedule and a log, it prints its port, answers a handshake on 127.0.0.1,
logs it, and stops cleanly on SIGTERM. Only 127.0.0.1 is contacted."""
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


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        status = subprocess.run([tool, "--port", "70000"], capture_output=True, text=True, timeout=10)
        if status.returncode != 2 or "is no port" not in status.stderr or "usage:" not in status.stderr:
            fail("a bad port: %d %r" % (status.returncode, status.stderr))
        status = subprocess.run([tool, "--storm"], capture_output=True, text=True, timeout=10)
        if status.returncode != 2 or "unknown option" not in status.stderr:
            fail("an unknown option: %d %r" % (status.returncode, status.stderr))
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
    return 0


if __name__ == "__main__":
    sys.exit(main())
