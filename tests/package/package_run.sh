#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package run as a player runs it: copied away from the build, started
# from an unrelated directory, ended by SIGTERM to whichever process a
# desktop or a terminal signals. It prints nothing, exits with the game's
# status and leaves no unpack directory behind, also when it cannot start.
#   package_run.sh PACKAGE
source "$(dirname "$0")/common.sh"
package=$1

mkdir "$scratch/dist" "$scratch/elsewhere" "$scratch/bin"
cp -- "$package" "$scratch/dist/"
run=$scratch/dist/${package##*/}

# An ldd that reports two of the SDL libraries missing, as on a machine
# without them.
real_ldd=$(command -v ldd) || { echo "ldd is missing" >&2; exit 1; }
cat >"$scratch/bin/ldd" <<LDD
#!/bin/sh
"$real_ldd" "\$@" | sed -E 's/^(\s*)(libSDL2_(mixer|ttf)-2\.0\.so\.0) => .*/\1\2 => not found/'
LDD
chmod +x "$scratch/bin/ldd"
missing_libs="orvellin: missing libSDL2_mixer-2.0.so.0 libSDL2_ttf-2.0.so.0; install the Debian packages libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0"

# name | gets SIGTERM | PATH searched first | exit status | stderr
cases=(
  "game|the game||0|"
  "package|the package||0|"
  "group|its process group||0|"
  "no-libraries|nobody|$scratch/bin|1|$missing_libs"
)

for row in "${cases[@]}"; do
  IFS='|' read -r name target path want_status want_err <<<"$row"
  tmp=$scratch/tmp-$name
  mkdir "$tmp"
  # Its own process group, as a job started from a terminal gets.
  set -m
  (cd "$scratch/elsewhere" && TMPDIR=$tmp PATH=$path${path:+:}$PATH exec "$run") \
    >"$scratch/out" 2>"$scratch/err" &
  package_pid=$!
  set +m

  if [ "$target" != nobody ]; then
    game=
    deadline=$((SECONDS + 60))
    while [ -z "$game" ] && [ $SECONDS -lt $deadline ] && kill -0 "$package_pid" 2>/dev/null; do
      game=$(processes_under "$tmp")
      sleep 0.05
    done
    if [ -z "$game" ] || ! let_play "$game"; then
      fail "$name: the game did not start from the unpack directory"
    else
      case $target in
      "the game") kill -TERM "$game" ;;
      "the package") kill -TERM "$package_pid" ;;
      "its process group") kill -TERM -- "-$package_pid" ;;
      esac
    fi
  fi
  await_exit "$package_pid" 30

  [ "$status" = "$want_status" ] || fail "$name: exit status $status, not $want_status"
  if [ -z "$want_err" ]; then
    [ -s "$scratch/err" ] && fail "$name: printed on stderr: $(cat "$scratch/err")"
  else
    [ "$(cat "$scratch/err")" = "$want_err" ] || fail "$name: stderr was: $(cat "$scratch/err")"
  fi
  [ -s "$scratch/out" ] && fail "$name: printed on stdout: $(cat "$scratch/out")"
  [ -z "$(ls -A "$tmp")" ] || fail "$name: left behind in TMPDIR: $(ls -A "$tmp")"
  [ -z "$(ls -A "$scratch/elsewhere")" ] || fail "$name: wrote into the caller's directory"
done

# What it holds: the licences of everything in it, and a stripped program.
"$run" --noexec --target "$scratch/unpacked" >/dev/null 2>&1 || fail "cannot unpack the package"
for licence in LICENSE copyright fonts/LICENSE-DejaVu.txt; do
  [ -s "$scratch/unpacked/$licence" ] || fail "no $licence in the package"
done
readelf -S "$scratch/unpacked/orvellin" | grep -q -e '\.symtab' -e '\.debug_' && fail "the program is not stripped"
exit $failed
