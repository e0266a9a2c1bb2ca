#!/usr/bin/env python3
"""Serves the web build's site folder on 127.0.0.1, as a static host should:

    scripts/web_serve.py SITE_DIR [--port N]

- a file with a pre-compressed copy beside it (FILE.br, FILE.gz, written by web_pack.py) is sent
  as that copy to a browser that accepts its encoding, with Content-Encoding and
  Vary: Accept-Encoding (brotli first, then gzip, else the file itself);
- every type the site uses has its Content-Type (application/wasm lets the browser compile the
  game as it arrives);
- an address with a content hash (?v=...) never changes: Cache-Control: public, max-age one
  year, immutable; everything else (the page, the service worker, the lists) no-cache, with
  an ETag, so a check of an unchanged file answers 304 and costs no download.
"""
import argparse
import email.utils
import hashlib
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm", ".json": "application/json",
    ".webmanifest": "application/manifest+json", ".png": "image/png", ".opus": "audio/ogg",
    ".mp3": "audio/mpeg", ".data": "application/octet-stream",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
IMMUTABLE = "public, max-age=31536000, immutable"


def accepted(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            k, _, v = p.strip().partition("=")
            if k == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."

    def log_message(self, fmt, *args):
        sys.stderr.write("web_serve: " + (fmt % args) + "\n")

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def answer(self, send_body):
        url = urllib.parse.urlsplit(self.path)
        rel = urllib.parse.unquote(url.path).lstrip("/") or "index.html"
        if rel.endswith("/"):
            rel += "index.html"
        full = os.path.realpath(os.path.join(self.root, rel))
        if not full.startswith(self.root + os.sep) or not os.path.isfile(full) or full.endswith((".br", ".gz")):
            self.send_error(404)
            return
        body_file, encoding = full, None
        allowed = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in allowed and os.path.isfile(full + suffix):
                body_file, encoding = full + suffix, name
                break
        stat = os.stat(body_file)
        etag = '"%s"' % hashlib.sha1(f"{body_file}:{stat.st_size}:{stat.st_mtime_ns}".encode()).hexdigest()[:16]
        immutable = "v" in urllib.parse.parse_qs(url.query)
        headers = {
            "Content-Type": TYPES.get(os.path.splitext(full)[1], "application/octet-stream"),
            "Cache-Control": IMMUTABLE if immutable else "no-cache",
            "ETag": etag,
            "Last-Modified": email.utils.formatdate(stat.st_mtime, usegmt=True),
            "Vary": "Accept-Encoding",
        }
        if encoding:
            headers["Content-Encoding"] = encoding
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            for k, v in headers.items():
                if k != "Content-Type":
                    self.send_header(k, v)
            self.end_headers()
            return
        self.send_response(200)
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        if send_body:
            with open(body_file, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    Handler.root = os.path.realpath(args.site)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    print(f"web_serve: {Handler.root} at http://{args.bind}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
