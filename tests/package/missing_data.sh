#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A package made without one of its data files: the game takes its data from
# the unpack directory whatever directory it is started from, so it fails,
# naming the file there, even when started among a full copy of the data.
# The unpack directory goes all the same.
#   missing_data.sh MAKE_PACKAGE GAME DATA_DIR
source "$(dirname "$0")/common.sh"
make_package=$1 game=$2 data=$3

mkdir "$scratch/data" "$scratch/empty"
cp -R -- "$data"/. "$scratch/data/"
cp -R -- "$scratch/data" "$scratch/broken"
rm -- "$scratch/broken/sprites/wall_full.png"
# A package takes the files git tracks.
git -C "$scratch/broken" init -q && git -C "$scratch/broken" add -A || exit 1
bash "$make_package" "$game" "$scratch/broken" "$scratch/broken.run" || exit 1

for cwd in empty data; do
  tmp=$scratch/tmp-$cwd
  mkdir "$tmp"
  (cd "$scratch/$cwd" && TMPDIR=$tmp exec "$scratch/broken.run") >"$scratch/out" 2>"$scratch/err" &
  await_exit $! 60
  [ "$status" = 1 ] || fail "started in $cwd: exit status $status, not 1"
  unpacked=$(sed -nE "s|^orvellin: $tmp/(selfgz[0-9]+)/sprites/wall_full\.png: .*|\1|p" "$scratch/err")
  if [ "$(wc -l <"$scratch/err")" != 1 ] || [ -z "$unpacked" ]; then
    fail "started in $cwd: not one line naming the unpacked wall_full.png: $(cat "$scratch/err")"
  fi
  [ -s "$scratch/out" ] && fail "started in $cwd: printed on stdout: $(cat "$scratch/out")"
  [ -z "$(ls -A "$tmp")" ] || fail "started in $cwd: left behind in TMPDIR: $(ls -A "$tmp")"
done
exit $failed
