#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where the game looks for its data: in the directory it is started from,
# never beside its program file, unless the package's marker lies there.
#   resource_dir.sh GAME DATA_DIR
source "$(dirname "$0")/common.sh"
game=$1 data=$2

# Directories: data (a copy of the data), empty, beside (the program with the
# data, no marker), marked (program, data and marker), marked-bare (program
# and marker, no data).
mkdir "$scratch/data" "$scratch/empty" "$scratch/marked-bare"
cp -R -- "$data"/. "$scratch/data/"
cp -R -- "$scratch/data" "$scratch/beside"
cp -R -- "$scratch/data" "$scratch/marked"
for dir in beside marked marked-bare; do
  cp -- "$game" "$scratch/$dir/orvellin"
done
touch "$scratch/marked/orvellin.package" "$scratch/marked-bare/orvellin.package"

# program | started in | exit status | directory it says holds no game data
cases=(
  "$game|data|0|"
  "$game|empty|1|empty"
  "$scratch/beside/orvellin|empty|1|empty"
  "$scratch/marked/orvellin|empty|0|"
  "$scratch/marked-bare/orvellin|data|1|marked-bare"
)

for row in "${cases[@]}"; do
  IFS='|' read -r program cwd want_status named <<<"$row"
  name="${program#"$scratch"/} started in $cwd"
  (cd "$scratch/$cwd" && exec "$program") >"$scratch/out" 2>"$scratch/err" &
  pid=$!
  if [ "$want_status" = 0 ]; then
    if let_play "$pid"; then kill -TERM "$pid"; else fail "$name: did not start"; fi
  fi
  await_exit "$pid" 30
  [ "$status" = "$want_status" ] || fail "$name: exit status $status, not $want_status"
  if [ -n "$named" ]; then
    one_line_starting "$scratch/err" "orvellin: no game data in $scratch/$named " ||
      fail "$name: not one line saying $named holds no game data: $(cat "$scratch/err")"
  else
    [ -s "$scratch/err" ] && fail "$name: printed on stderr: $(cat "$scratch/err")"
  fi
done
exit $failed
