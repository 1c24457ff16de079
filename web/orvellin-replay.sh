#!/bin/sh
# SPDX-License-Identifier: MIT
# Browser build only: runs the WebAssembly replay driver under Node with the
# native driver's arguments, working directory, trace and exit status.
# emscripten 3.1.6's output takes Node 18's fetch for a browser's, hence the
# flag.
here=$(cd "$(dirname "$0")" && pwd)
exec node --no-experimental-fetch "$here/replay/orvellin-replay.js" "$@"
