#!/usr/bin/env python3
"""Serves the web build (build-web/site) on 127.0.0.1 for a browser or the browser tests.

Every response says no-cache, so a rebuilt module is fetched again (the browser still revalidates
rather than downloading what did not change). --threads adds the cross-origin isolation headers a
build with threads needs for SharedArrayBuffer."""

import argparse
import functools
import http.server
import os
import sys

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


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    isolated = False

    def end_headers(self):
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
