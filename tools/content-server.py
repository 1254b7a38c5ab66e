#!/usr/bin/env python3
"""Serves a content folder on 127.0.0.1 for running the start-up road locally.

The folder holds what the game fetches from its content servers, laid out as
the server paths: <resourceFolder>/<platform>/serverlist.json,
<resourceFolder>/<platform>/launchinfo.json, the loader's version records and
so on. Point the game at it with "resourceHost": "127.0.0.1:<port>" in the
streamed GameConfig.json. "/resolve?host=<name>" answers "127.0.0.1;" like the
HTTP name service, so any host name in the server files is reached here.

    python3 tools/content-server.py <folder> [port]

Port 0 (the default) lets the system pick one; the chosen port is printed.
Only 127.0.0.1 is served.
"""
import functools
import http.server
import sys
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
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


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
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
