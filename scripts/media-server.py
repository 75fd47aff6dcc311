#!/usr/bin/env python3
"""The demo's loopback server for the window: the catalogue with its pictures and a stream to play.

    media-server.py CATALOGUE_FOLDER STREAM_FOLDER PORT_FILE [--movies N]

Serves on 127.0.0.1 (the chosen port goes to PORT_FILE):
  - the catalogue files, as catalogue-server.py does, with every picture, stream and caption URL pointed at
    this server;
  - /img/<id>-thumb.png and /img/<id>-preview.png: posters drawn from the movie id (small generated PNGs);
  - /stream/<id>/playlist.m3u8 and its segments (the trailer too): the test stream of STREAM_FOLDER;
  - /stream/<id>/captions/EN.vtt and SP.vtt: its captions;
  - /probe.png: the small image of the connectivity probe.
With --movies N the catalogue is grown to N movies (copies of the sample's, with their own ids and titles) and
the home screen lists all of them, 100 a row: the load of the window's speed measurement.
The server stops on SIGTERM or after an hour.
"""
import copy
import hashlib
import http.server
import json
import os
import signal
import struct
import sys
import threading
import uuid
import zlib

from loopback_http import QuietServer

HOSTS = {
    "https://img.flickvane.example": "/img",
    "https://stream.flickvane.example": "/stream",
    "https://captions.flickvane.example": "/captions",
}
NAMESPACE = uuid.UUID("9d3a0c52-6f1e-4b7a-8c21-3e5f4a6b7c8d")


def png(width, height, rows):
    """A PNG of RGB rows (bytes of width * 3 each)."""
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")


def poster(key, width, height):
    """A poster of its own for every key: a two-colour sky, a pale moon, a dark horizon and a title band."""
    digest = hashlib.sha1(key.encode()).digest()
    top = (digest[0] // 2 + 60, digest[1] // 2 + 30, digest[2] // 2 + 60)
    bottom = (digest[3] // 5, digest[4] // 5, digest[5] // 4)
    moon = (235, 225, 190)
    cx = width * (0.3 + digest[6] / 255 * 0.4)
    cy = height * (0.22 + digest[7] / 255 * 0.15)
    radius = width * 0.16
    horizon = int(height * 0.68)
    band = int(height * 0.84)
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        if y >= band:
            colour = (18, 18, 22)
        elif y >= horizon:
            colour = (bottom[0] // 2, bottom[1] // 2, bottom[2] // 2)
        else:
            colour = tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(3))
        row = bytes(colour) * width
        dy = y - cy
        if y < horizon and abs(dy) < radius:
            half = int((radius * radius - dy * dy) ** 0.5)
            left, right = max(0, int(cx) - half), min(width, int(cx) + half)
            if right > left:
                row = row[: left * 3] + bytes(moon) * (right - left) + row[right * 3 :]
        if band + 6 <= y < band + 12:  # the title's line
            left, right = width // 8, width - width // 8
            row = row[: left * 3] + bytes((200, 200, 205)) * (right - left) + row[right * 3 :]
        rows.append(row)
    return png(width, height, rows)


def point_at(text, base):
    for host, prefix in HOSTS.items():
        text = text.replace(host, base + prefix)
    return text


def grow(movies, home, count):
    """`count` movies made from the sample's, and home rows listing all of them."""
    grown = []
    for k in range(count):
        movie = copy.deepcopy(movies[k % len(movies)])
        old = movie["id"]
        new = str(uuid.uuid5(NAMESPACE, f"movie-{k}"))
        movie["id"] = new
        data = movie["data"]
        data["title"]["iv"] = f"{data['title']['iv']} {k + 1}"
        for name, field in data.items():
            if isinstance(field, dict) and isinstance(field.get("iv"), str):
                field["iv"] = field["iv"].replace(old, new)
            elif isinstance(field, dict) and isinstance(field.get("iv"), list):
                field["iv"] = [v.replace(old, new) if isinstance(v, str) else v for v in field["iv"]]
        grown.append(movie)
    rows = [{"title": f"Shelf {r + 1}", "movies": [m["id"] for m in grown[r * 100 : (r + 1) * 100]]}
            for r in range((count + 99) // 100)]
    return grown, rows


def main():
    args = sys.argv[1:]
    count = None
    if "--movies" in args:
        at = args.index("--movies")
        count = int(args[at + 1])
        del args[at : at + 2]
    catalogue, stream, port_file = args

    server = QuietServer(("127.0.0.1", 0), None)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    files = {}
    for name in os.listdir(catalogue):
        if name.endswith(".json"):
            with open(os.path.join(catalogue, name), encoding="utf-8") as f:
                files[name] = f.read()
    if count is not None:
        movies, home = grow(json.loads(files["movies.json"]), json.loads(files["home.json"]), count)
        files["movies.json"] = json.dumps(movies, ensure_ascii=False, separators=(",", ":"))
        files["home.json"] = json.dumps(home, ensure_ascii=False, separators=(",", ":"))
    files = {name: point_at(text, base).encode("utf-8") for name, text in files.items()}
    pictures = {}
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        # Head and body go out in separate writes: without this, a reused connection's reply waits for the
        # client's delayed acknowledgement (some 40 ms a request).
        disable_nagle_algorithm = True

        def reply(self, body, kind, head=False):
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if not head:
                self.wfile.write(body)

        def answer(self, head):
            path = self.path.split("?", 1)[0]
            name = path.rsplit("/", 1)[-1]
            if path.startswith("/img/") or path == "/probe.png":
                size = (640, 360) if name.endswith("-preview.png") else (150, 225)
                with lock:
                    if name not in pictures:
                        pictures[name] = poster(name.rsplit("-", 1)[0], *size)
                    body = pictures[name]
                return self.reply(body, "image/png", head)
            if path.startswith("/stream/"):
                if "/captions/" in path:
                    if name not in ("EN.vtt", "SP.vtt"):
                        return self.send_error(404)
                    kind = "text/vtt"
                elif name.endswith(".m3u8"):
                    kind = "application/vnd.apple.mpegurl"
                elif name.endswith(".ts"):
                    kind = "video/mp2t"
                else:
                    return self.send_error(404)
                file = os.path.join(stream, name)
                if "/" in name or not os.path.isfile(file):
                    return self.send_error(404)
                with open(file, "rb") as f:
                    return self.reply(f.read(), kind, head)
            if name in files:
                return self.reply(files[name], "application/json", head)
            self.send_error(404)

        def do_GET(self):
            self.answer(False)

        def do_HEAD(self):
            self.answer(True)

        def log_message(self, *args):
            pass

    server.RequestHandlerClass = Handler
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    lifetime = threading.Timer(3600, server.shutdown)
    lifetime.daemon = True
    lifetime.start()
    server.serve_forever()


if __name__ == "__main__":
    main()
