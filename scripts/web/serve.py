#!/usr/bin/env python3
"""Serves the web build (build-web/site) on 127.0.0.1 for a browser or the browser tests.

Every response says no-cache, so a rebuilt module is fetched again (the browser still revalidates,
by ETag, rather than downloading what did not change). --threads adds the cross-origin isolation headers a
build with threads needs for SharedArrayBuffer."""

import argparse
import functools
import http.server
import os
import sys
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_ROOT = os.path.join(HERE, "..", "..", "build-web", "site")

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
}


class Server(http.server.ThreadingHTTPServer):
    # A page load asks for a dozen files at once, and a service worker's install as many again: the
    # default backlog of 5 refuses some of them.
    request_queue_size = 128

    def handle_error(self, request, client_address):
        # A browser drops connections it no longer needs (a page reloaded, a failed install); that
        # is not the server's fault and not worth a traceback.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    isolated = False

    etag = None

    def send_head(self):
        # Last-Modified counts whole seconds, so a file rebuilt within the second it was fetched
        # would be answered "not modified" (a new service worker then goes unseen). Files are told
        # apart by an ETag instead, from times the kernel keeps to the nanosecond; the change time
        # moves on every write, even one that puts the old modification time back.
        self.etag = None
        del self.headers["If-Modified-Since"]
        path = self.translate_path(self.path)
        if os.path.isdir(path) and urllib.parse.urlsplit(self.path).path.endswith("/"):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            stat = os.stat(path)
            self.etag = f'"{stat.st_ino:x}-{stat.st_ctime_ns:x}-{stat.st_mtime_ns:x}-{stat.st_size:x}"'
            asked = [tag.strip() for tag in self.headers.get("If-None-Match", "").split(",")]
            if self.etag in asked:
                self.send_response(http.HTTPStatus.NOT_MODIFIED)
                self.end_headers()
                return None
        return super().send_head()

    def end_headers(self):
        if self.etag:
            self.send_header("ETag", self.etag)
        self.send_header("Cache-Control", "no-cache")
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def shown(path):
    """The folder as the user would type it: relative when it is under the current one."""
    relative = os.path.relpath(path)
    return os.path.abspath(path) if relative.startswith("..") else relative


def main():
    parser = argparse.ArgumentParser(description="Serve the web build on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8080, help="0 takes a free port (default 8080)")
    parser.add_argument("--root", default=DEFAULT_ROOT, help="the folder to serve (default build-web/site)")
    parser.add_argument("--threads", action="store_true",
                        help="send the cross-origin isolation headers a build with threads needs")
    args = parser.parse_args()

    if not os.path.isdir(args.root):
        print(f"serve: {args.root} is not a folder (build the web target first)", file=sys.stderr)
        return 2
    handler = type("SiteHandler", (Handler,), {"isolated": args.threads})
    try:
        server = Server(("127.0.0.1", args.port), functools.partial(handler, directory=args.root))
    except OSError as error:
        print(f"serve: cannot listen on 127.0.0.1:{args.port}: {error.strerror}", file=sys.stderr)
        return 1
    print(f"serving {shown(args.root)} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
