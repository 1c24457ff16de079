#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the game, and plays it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DORVELLIN_TESTS=OFF >/dev/null
cmake --build "$here/build" --target orvellin -j"$(nproc)"
# The game finds its data in the directory it is started from.
cd "$here/data"
exec "$here/build/orvellin"
