#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the game from the self-unpacking package. The package runs this with
# the unpack directory as the working directory, and with `exec`, so this
# script is the very process the user started: a signal sent to it must reach
# the game, and the unpack directory is ours to remove (see make-package.sh).
set -u

unpack_dir=$PWD

# makeself names its temporary directory selfgz<its process id><random>.
# Having taken that process over, we share its id, so the name proves the
# directory was made for this run; one chosen with --target or --keep stays.
case ${unpack_dir##*/} in
selfgz"$$"*) trap 'rm -rf -- "$unpack_dir"' EXIT ;;
esac

# Without its SDL libraries the loader would name only the first one missing,
# and not what to install: name them all, with their packages, on one line,
# in an order that does not hang on the order the program was linked in.
if command -v ldd >/dev/null 2>&1; then
  missing=$(ldd ./orvellin 2>/dev/null | awk '$2 == "=>" && $3 == "not" && $4 == "found" { print $1 }' | LC_ALL=C sort)
  if [ -n "$missing" ]; then
    packages=()
    for lib in $missing; do
      case $lib in
      libSDL2-2.0.so.*) packages+=(libsdl2-2.0-0) ;;
      libSDL2_image-2.0.so.*) packages+=(libsdl2-image-2.0-0) ;;
      libSDL2_mixer-2.0.so.*) packages+=(libsdl2-mixer-2.0-0) ;;
      libSDL2_ttf-2.0.so.*) packages+=(libsdl2-ttf-2.0-0) ;;
      esac
    done
    message="orvellin: missing ${missing//$'\n'/ }"
    [ ${#packages[@]} -gt 0 ] && message+="; install the Debian packages ${packages[*]}"
    echo "$message" >&2
    exit 1
  fi
fi

# The game runs as a child so that this shell can pass signals on: a shell
# runs its traps only between commands, or while in `wait`.
game=
signalled=0
stop_game() {
  signalled=1
  [ -n "$game" ] && kill -TERM "$game" 2>/dev/null
}
trap stop_game TERM INT HUP

# The game runs in the player's directory, as any program would; the marker
# beside it keeps it reading its data from here.
cd "${USER_PWD:-.}" 2>/dev/null || true

# A background command would otherwise read from /dev/null.
"$unpack_dir/orvellin" "$@" <&0 &
game=$!
[ "$signalled" = 1 ] && kill -TERM "$game" 2>/dev/null

while :; do
  wait "$game"
  status=$?
  # A trap ends the wait early; the game's own status comes with the next.
  if [ "$signalled" = 1 ] && [ "$status" -gt 128 ]; then
    signalled=0
    continue
  fi
  break
done
exit "$status"
