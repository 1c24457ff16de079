#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the game, and plays it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DORVELLIN_TESTS=OFF >/dev/null
cmake --build "$here/build" --target orvellin -j"$(nproc)"
# The game finds its data in the directory it is started from; a level file
# (--level FILE) is named from where the player stands.
args=()
after_level=
for arg in "$@"; do
  [ -n "$after_level" ] && [[ $arg != /* && -n $arg ]] && arg=$PWD/$arg
  after_level=
  [ "$arg" = --level ] && after_level=1
  args+=("$arg")
done
cd "$here/data"
exec "$here/build/orvellin" "${args[@]}"
