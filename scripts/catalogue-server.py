#!/usr/bin/env python3
"""A small loopback server for the demo: serves the catalogue files of a folder on 127.0.0.1.

Every GET whose last path segment names a file of the folder gets that file, so that the primary
("/movies.json") and backup ("/api/assets/flickvane/<id>/movies.json") forms both work. The chosen port is
written to the file given as the second argument. The server stops on SIGTERM or after an hour.
"""
import http.server
import os
import signal
import sys
import threading

from loopback_http import QuietServer


def main():
    folder, port_file = sys.argv[1], sys.argv[2]
    names = set(os.listdir(folder))

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            name = self.path.split("?", 1)[0].rsplit("/", 1)[-1]
            if name not in names:
                self.send_error(404)
                return
            with open(os.path.join(folder, name), "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = QuietServer(("127.0.0.1", 0), Handler)
    with open(port_file, "w") as f:
        f.write(str(server.server_address[1]))
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    lifetime = threading.Timer(3600, server.shutdown)
    lifetime.daemon = True
    lifetime.start()
    server.serve_forever()


if __name__ == "__main__":
    main()
