# Sourced by the web build's scripts: what Debian's emscripten needs here.
# The node on PATH may not be Debian's; emscripten's tools need Debian's acorn and friends.
export NODE_PATH=/usr/share/nodejs
