#!/usr/bin/env python3
"""Runs the start-up road against a content server that lies, then against
the good one, in the same home folder.

The cases run in two lanes side by side. Each lane's server (started here
on 127.0.0.1 with a port the system picks, stopped at the end) serves the
lane's own road content like tools/content-server.py; for the first run of
each case it changes one file on the way: the server
list's root, the version file, the loader's version record or the game
root's bundle (with an index whose digest and size match the bundle as
served, signed again with the build's key, as only the build can), or the
index's signature (a wrong one, none, or the old one over an index whose
digest was changed). The first run must end by itself with the case's line
on the console; the second run, on the same home folder against the good content,
must play the road to the game's scene as a first run does, fetching again
what the lie spoiled.

    PlayerRoadAfterABadServer.py <player> <data builder> <script glue>
                                 <sample folder> <work folder>
                                 <key tool> <the build's key file>
"""
import concurrent.futures
import functools
import hashlib
import http.server
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import urllib.parse
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import PlayerRoadEndToEnd as road  # noqa: E402

SERVER_LIST = "/res/ios/serverlist.json"
VERSION_FILE = "/res/ios/launchinfo.json"
VERSION_RECORD = "/content/res/ios/assets/version_0.dat"
INDEX = "/content/res/ios/assets/index/index_1.zbin"
INDEX_SIGNATURE = INDEX + ".sig"
BUNDLE = "/content/res/ios/assets/gameroot_1"
# The good road is judged as a first run of the road's own check; a lying
# run goes on past the loader's retries (three attempts two seconds apart)
# on the virtual clock.
FRAMES = ["--frames", "90"]
LYING_FRAMES = ["--frames", "400", "-virtual-time"]


def closed_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


class Handler(http.server.SimpleHTTPRequestHandler):
    # path -> (status, body) while a case lies; None serves the folder.
    lies = None

    def log_message(self, format, *args):
        pass

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        parsed = urllib.parse.urlsplit(self.path)
        if parsed.path == "/resolve":
            return self.answer(200, b"127.0.0.1;")
        lies = type(self).lies or {}
        if parsed.path in lies:
            return self.answer(*lies[parsed.path])
        self.path = parsed.path
        super().do_GET()


# The bundle index as the loader stores it: zlib over little-endian fields
# and 7-bit-length strings.
def read_text(data, at):
    length = shift = 0
    while True:
        byte = data[at]
        at += 1
        length |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            break
    return data[at:at + length], at + length


def write_text(text):
    out = bytearray()
    length = len(text)
    while True:
        byte = length & 0x7F
        length >>= 7
        out.append(byte | (0x80 if length else 0))
        if not length:
            return bytes(out) + text


def index_for(index, name, bundle):
    """The index with the named entry's digest and size those of bundle."""
    data = zlib.decompress(index)
    _, at = read_text(data, 0)
    at += 8 + 12 + 8 + 4 + 8 + 1
    (count,) = struct.unpack_from("<i", data, at)
    at += 4
    out = bytearray(data[:at])
    for _ in range(count):
        entry_name, at = read_text(data, at)
        (revision,) = struct.unpack_from("<I", data, at)
        label, at = read_text(data, at + 4)
        (kind,) = struct.unpack_from("<i", data, at)
        digest, at = read_text(data, at + 4)
        (size,) = struct.unpack_from("<q", data, at)
        flags = data[at + 8:at + 10]
        (dependencies,) = struct.unpack_from("<i", data, at + 10)
        at += 14
        names = []
        for _ in range(dependencies):
            dependency, at = read_text(data, at)
            names.append(dependency)
        if entry_name == name:
            digest = hashlib.md5(bundle).hexdigest().upper().encode()
            size = len(bundle)
        out += write_text(entry_name) + struct.pack("<I", revision) + write_text(label) + struct.pack("<i", kind)
        out += write_text(digest) + struct.pack("<q", size) + flags + struct.pack("<i", dependencies)
        for dependency in names:
            out += write_text(dependency)
    return zlib.compress(bytes(out))


# Offsets in the game root's bundle as the data builder writes it: the
# header, then the block information (16 reserved bytes, the block count,
# each block's sizes and flags, the node count, each node's offset and size).
def header_end(bundle):
    at = 8 + 4
    for _ in range(2):
        at = bundle.index(b"\0", at) + 1
    return at + 8 + 12


def flipped(bundle):
    damaged = bytearray(bundle)
    for at in range(len(damaged) // 2, len(damaged)):
        damaged[at] ^= 0x5A
    return bytes(damaged)


def with_field(bundle, at, value, width):
    damaged = bytearray(bundle)
    damaged[at:at + width] = value.to_bytes(width, "big")
    return bytes(damaged)


def huge_block(bundle):
    return with_field(bundle, header_end(bundle) + 16 + 4, 0xC0000000, 4)


def far_node(bundle):
    return with_field(bundle, header_end(bundle) + 16 + 4 + 10 + 4 + 8, 1 << 62, 8)


# The key tool and the build's key file (set from the command line).
SIGNING = {}


def signature_of(data):
    """The build's signature of the bytes, by the key tool."""
    with tempfile.TemporaryDirectory() as folder:
        source, signature = os.path.join(folder, "data"), os.path.join(folder, "data.sig")
        with open(source, "wb") as out:
            out.write(data)
        subprocess.run([SIGNING["tool"], "sign", SIGNING["key"], source, signature], check=True)
        with open(signature, "rb") as read:
            return read.read()


def cases(content, host):
    def text(path):
        with open(os.path.join(content, path.lstrip("/")), "rb") as source:
            return source.read()

    bundle, index = text(BUNDLE), text(INDEX)
    closed = "127.0.0.1:%d" % closed_port()

    def root(value):
        return {SERVER_LIST: (200, b'{"rootA": "' + value + b'", "versionFileStamp": "v1"}')}

    def version_file(body, status=200):
        return {VERSION_FILE: (status, body)}

    def record(body):
        return {VERSION_RECORD: (200, body)}

    def served(damaged):
        lying = index_for(index, b"gameroot", damaged)
        return {BUNDLE: (200, damaged), INDEX: (200, lying), INDEX_SIGNATURE: (200, signature_of(lying))}

    unsigned = "does not carry this build's signature"

    return [
        ("a main root on a closed port", root(closed.encode()), "launchinfo.json could not be fetched"),
        ("a main root with port 99999", root(b"127.0.0.1:99999"), "is no host with a port"),
        ("a main root with port -1", root(b"127.0.0.1:-1"), "is no host with a port"),
        ("a main root with a scheme", root(b"http://" + host.encode()), "is no host with a port"),
        ("a main root that is no UTF-8", root(b"127.0.0.1\xc3\x28:1"), "is no host with a port"),
        ("a version file that is no JSON", version_file(b'{"rootUrl": '), "the version information does not read"),
        ("a version file of wrong types", version_file(b'{"rootUrl": [1]}'), "the version information does not read"),
        ("a missing version file", version_file(b"", 404), "launchinfo.json could not be fetched"),
        ("a version file naming no root", version_file(b"{}"), "names no content root"),
        ("a version file naming a closed port", version_file(b'{"rootUrl": "http://' + closed.encode() + b'/content"}'),
         "The content server cannot be reached"),
        ("a version file naming a file root", version_file(b'{"rootUrl": "file:///etc"}'), "is no http address"),
        ("a version file naming a '..' root",
         version_file(b'{"rootUrl": "http://' + host.encode() + b'/content/../content"}'), "is no http address"),
        ("a version number past 32 bits", record(b'{"versionNumber": 4294967295, "indexRevision": 1}'),
         "the version record's versionNumber"),
        ("a minimum build of 1e30", record(b'{"versionNumber": 1, "minimumBuild": 1e30, "indexRevision": 1}'),
         "the version record's minimumBuild"),
        ("a bundle cut short", served(bundle[:len(bundle) // 2]), "its header states"),
        ("a bundle with bytes appended", served(bundle + b"\0" * 64), "its header states"),
        ("a bundle with bytes flipped", served(flipped(bundle)), "it is dropped and fetched again"),
        ("a bundle with a block of 3 GiB", served(huge_block(bundle)), "it is dropped and fetched again"),
        ("a bundle with a node of 2^62 bytes", served(far_node(bundle)), "it is dropped and fetched again"),
        ("an index with a wrong signature", {INDEX_SIGNATURE: (200, bytes(64))}, unsigned),
        ("an index with half its signature", {INDEX_SIGNATURE: (200, text(INDEX_SIGNATURE)[:32])},
         "holds 32 bytes, not the 64 of a signature"),
        ("an index without its signature", {INDEX_SIGNATURE: (404, b"")}, "index_1.zbin.sig"),
        ("a bundle and its index's digest changed, the signature kept",
         {BUNDLE: (200, flipped(bundle)), INDEX: (200, index_for(index, b"gameroot", flipped(bundle)))}, unsigned),
    ]


# The cases run in two lanes side by side, each with its own server, content
# and bundle: a good run waits on its transfers more than it computes.
LANES = 2


def run_lane(player, builder, glue, sample, folder, lane):
    """Runs every LANES-th case, from the lane's number on, against a server
    of the lane's own; returns their lines."""
    content = os.path.join(folder, "content")
    bundle = os.path.join(folder, "bundle")
    os.makedirs(content)
    handler = type("LaneHandler", (Handler,), {"lies": None})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=content))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    told = []
    try:
        host = "127.0.0.1:%d" % server.server_address[1]
        road.build_road_data(builder, glue, sample, content, host, os.path.join(bundle, "Data"))
        for number, (name, lies, line) in enumerate(cases(content, host)):
            if number % LANES != lane:
                continue
            home = os.path.join(folder, "home-%d" % number)
            os.makedirs(home)
            env = dict(os.environ, HOME=home)
            env.pop("XDG_CONFIG_HOME", None)
            command = [player, "-bundle", bundle, "-app-home", home] + road.SMALL_SCREEN
            handler.lies = lies
            status, console = road.run(command + LYING_FRAMES, env)
            if status != 0:
                road.fail("%s, the lying server's run: the player exited with %d:\n%s" % (name, status, console))
            if line not in console:
                road.fail("%s, the lying server's run: no '%s' on the console:\n%s" % (name, line, console))
            handler.lies = None
            status, console = road.run(command + FRAMES, env)
            if status != 0:
                road.fail("%s, the good server's run: the player exited with %d:\n%s" % (name, status, console))
            road.check_run(console, "%s, the good server's run" % name)
            told.append((number, "%s: '%s', then the road played" % (name, line)))
    finally:
        server.shutdown()
        server.server_close()
    return told


def main():
    player, builder, glue, sample, work, SIGNING["tool"], SIGNING["key"] = sys.argv[1:8]
    shutil.rmtree(work, ignore_errors=True)
    with concurrent.futures.ThreadPoolExecutor(LANES) as lanes:
        runs = [lanes.submit(run_lane, player, builder, glue, sample, os.path.join(work, "lane-%d" % lane), lane)
                for lane in range(LANES)]
        told = [line for run in runs for line in run.result()]
    for _, line in sorted(told):
        print(line)
    return 0


if __name__ == "__main__":
    road.exit_with(main)
