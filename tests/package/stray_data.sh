#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The packages take exactly the data files git tracks: a file that lies in
# the data directory untracked, or ignored, fails the package build with one
# line naming it, and no package is made.
#   stray_data.sh MAKE_PACKAGE GAME DATA_DIR
source "$(dirname "$0")/common.sh"
make_package=$1 game=$2 data=$3

tree=$scratch/tree
mkdir -p "$tree/data"
cp -R -- "$data"/. "$tree/data/"
printf '*.swp\n' >"$tree/.gitignore"
git -C "$tree" init -q && git -C "$tree" add -A || exit 1

bash "$make_package" "$game" "$tree/data" "$scratch/clean.run" 2>"$scratch/err" || fail "the tracked data: $(cat "$scratch/err")"
[ -s "$scratch/clean.run" ] || fail "no package of the tracked data"

for stray in p001.png sprites/.scratch.swp; do
  echo "stray" >"$tree/data/$stray"
  if bash "$make_package" "$game" "$tree/data" "$scratch/stray.run" 2>"$scratch/err"; then
    fail "$stray: the package was made"
  fi
  one_line_starting "$scratch/err" "data-files.sh: $tree/data/$stray: not a tracked data file" ||
    fail "$stray: not one line naming it: $(cat "$scratch/err")"
  [ -e "$scratch/stray.run" ] && fail "$stray: a package was left"
  rm -- "$tree/data/$stray"
done
exit $failed
