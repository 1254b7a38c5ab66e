#!/usr/bin/env python3
"""Starts tools/content-server.py on a port the system picks, asks it for a
served file (with a cache-defeating query), for a missing one and for the
name service, and stops it; then once with --stop-after 2, which answers two
requests and then stops by itself, refusing the third; and its command
lines that serve nothing (--help, a mistyped option, a missing folder, a bad
port). Only 127.0.0.1 is contacted."""
import os
import socket
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request


# No proxy from the environment: the requests go to the tool itself.
OPENER = urllib.request.build_opener(urllib.request.ProxyHandler({}))


def fetch(url):
    try:
        with OPENER.open(url, timeout=10) as reply:
            return reply.status, reply.read()
    except urllib.error.HTTPError as error:
        return error.code, b""


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "res", "none"))
        with open(os.path.join(folder, "res", "none", "serverlist.json"), "w") as out:
            out.write('{"rootA":"127.0.0.1"}')
        server = subprocess.Popen([sys.executable, tool, folder], stdout=subprocess.PIPE, text=True)
        try:
            words = server.stdout.readline().split()
            if not words or not words[-1].startswith("127.0.0.1:"):
                print("the tool did not say where it serves: %s" % " ".join(words))
                return 1
            base = "http://" + words[-1]
            cases = [
                ("/res/none/serverlist.json?v=639000", 200, b'{"rootA":"127.0.0.1"}'),
                ("/res/none/launchinfo.json", 404, b""),
                ("/resolve?host=content.example", 200, b"127.0.0.1;"),
            ]
            for path, status, body in cases:
                seen = fetch(base + path)
                if seen[0] != status or (status == 200 and seen[1] != body):
                    print("%s: expected %d %r, got %d %r" % (path, status, body, seen[0], seen[1]))
                    return 1
        finally:
            server.terminate()
            server.wait(timeout=20)
        if check_stop_after(tool, folder):
            return 1
        if check_command_lines(tool, folder):
            return 1
    return 0


def check_command_lines(tool, folder):
    """Each ends at once with its status and words, serving nothing."""
    cases = [
        (["--help"], 0, "stdout", "python3 tools/content-server.py <folder> [port] [--stop-after N]"),
        ([folder, "--stopafter", "3"], 2, "stderr", "unknown option '--stopafter'"),
        ([os.path.join(folder, "nosuch")], 2, "stderr", "is not a folder"),
        ([folder, "http"], 2, "stderr", "the port must be a number from 0 to 65535, not 'http'"),
        ([folder, "0", "extra"], 2, "stderr", "one folder and at most one port"),
    ]
    for arguments, status, stream, text in cases:
        run = subprocess.run([sys.executable, tool] + arguments, capture_output=True, text=True, timeout=20)
        said = run.stdout if stream == "stdout" else run.stderr
        if run.returncode != status or text not in said or "serving" in run.stdout:
            print("%s: expected status %d and '%s' on %s, got %d:\n%s%s" % (
                " ".join(arguments), status, text, stream, run.returncode, run.stdout, run.stderr))
            return 1
    return 0


def check_stop_after(tool, folder):
    """Two answers, then the tool ends and its port refuses connections."""
    server = subprocess.Popen([sys.executable, tool, folder, "0", "--stop-after", "2"], stdout=subprocess.PIPE,
                              text=True)
    try:
        words = server.stdout.readline().split()
        base = "http://" + words[-1]
        for _ in range(2):
            if fetch(base + "/res/none/serverlist.json")[0] != 200:
                print("--stop-after 2: a request before the stop was not answered")
                return 1
        if server.wait(timeout=20) != 0:
            print("--stop-after 2: the tool ended with %d" % server.returncode)
            return 1
        if "stops after this request" not in server.stdout.read():
            print("--stop-after 2: the tool did not say that it stops")
            return 1
        host, port = words[-1].split(":")
        with socket.socket() as probe:
            if probe.connect_ex((host, int(port))) == 0:
                print("--stop-after 2: the port still takes connections")
                return 1
    finally:
        if server.poll() is None:
            server.kill()
            server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
