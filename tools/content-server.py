#!/usr/bin/env python3
"""Serves a content folder on 127.0.0.1 for running the start-up road locally.

The folder holds what the game fetches from its content servers, laid out as
the server paths: <resourceFolder>/<platform>/serverlist.json,
<resourceFolder>/<platform>/launchinfo.json, the loader's version records, the
bundle index with its signature beside it (index_<n>.zbin.sig, made by the data
builder: the server holds no key) and so on. Point the game at it with "resourceHost": "127.0.0.1:<port>" in the
streamed GameConfig.json. "/resolve?host=<name>" answers "127.0.0.1;" like the
HTTP name service, so any host name in the server files is reached here.

    python3 tools/content-server.py <folder> [port] [--stop-after N]
    python3 tools/content-server.py --help

Port 0 (the default) lets the system pick one; the chosen port is printed.
Only 127.0.0.1 is served. With --stop-after N the server answers its first N
requests and then stops, as a content server that goes away in the middle of
an update does (it prints a line when it stops).
"""
import functools
import http.server
import os
import sys
import threading
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    # The requests still to answer before the server stops (None: no limit).
    remaining = None
    lock = threading.Lock()

    def do_GET(self):
        last = False
        with Handler.lock:
            if Handler.remaining is not None:
                if Handler.remaining <= 0:
                    # Already stopping: this connection gets no answer.
                    self.close_connection = True
                    return
                Handler.remaining -= 1
                last = Handler.remaining == 0
        self.answer()
        if last:
            # After the answer is written: the process ends when the server
            # loop does.
            self.close_connection = True
            print("the content server stops after this request: %s" % self.path, flush=True)
            threading.Thread(target=self.server.shutdown, daemon=True).start()

    def answer(self):
        parsed = urllib.parse.urlsplit(self.path)
        if parsed.path == "/resolve":
            body = b"127.0.0.1;"
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        # Stamps and time stamps in the query only defeat caches.
        self.path = parsed.path
        super().do_GET()


def usage_error(text):
    print("content-server.py: %s (--help gives the usage)" % text, file=sys.stderr)
    return 2


def main():
    arguments = sys.argv[1:]
    if "--help" in arguments or "-h" in arguments:
        print(__doc__)
        return 0
    if "--stop-after" in arguments:
        at = arguments.index("--stop-after")
        if at + 1 >= len(arguments) or not arguments[at + 1].isdigit() or int(arguments[at + 1]) < 1:
            print("content-server.py: --stop-after needs a count of requests of 1 or more", file=sys.stderr)
            return 2
        Handler.remaining = int(arguments[at + 1])
        del arguments[at:at + 2]
    if not arguments:
        print(__doc__)
        return 2
    # A name that starts with a dash is an option this tool does not have,
    # never a folder to serve.
    for argument in arguments:
        if argument.startswith("-"):
            return usage_error("unknown option '%s'" % argument)
    if len(arguments) > 2:
        return usage_error("one folder and at most one port, not '%s'" % " ".join(arguments))
    folder = arguments[0]
    if not os.path.isdir(folder):
        return usage_error("'%s' is not a folder" % folder)
    if len(arguments) > 1 and (not arguments[1].isdigit() or int(arguments[1]) > 65535):
        return usage_error("the port must be a number from 0 to 65535, not '%s'" % arguments[1])
    port = int(arguments[1]) if len(arguments) > 1 else 0
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print("serving %s on 127.0.0.1:%d" % (folder, server.server_address[1]), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
