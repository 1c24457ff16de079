# SPDX-License-Identifier: MIT
# Helpers for the package and install tests: a scratch directory removed on
# exit, and starting the game, then ending it as a desktop does, by SIGTERM.
set -uo pipefail
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvellin-test.XXXXXX") || exit 1
# The game names paths as /proc/self/exe gives them: without symlinks.
scratch=$(cd "$scratch" && pwd -P)
# The game keeps its progress there, not in the tester's own folder.
export XDG_DATA_HOME=$scratch/data-home
failed=0

# Pids of the processes whose program file lies under the directory $1.
processes_under() {
  find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$1/*" 2>/dev/null |
    sed -E 's|^/proc/([0-9]+)/exe$|\1|; t; d'
}

cleanup() {
  # A failed case may leave a game running; nothing may outlive the test.
  local pid
  for pid in $(processes_under "$scratch") $(jobs -p); do
    kill -KILL "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf -- "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# Whether the process $1 handles SIGTERM itself: SDL sets that up when it
# starts, and from then on SIGTERM is a quit request, not death.
catches_term() {
  local mask
  mask=$(awk '$1 == "SigCgt:" { print $2 }' "/proc/$1/status" 2>/dev/null)
  [ -n "$mask" ] && (((16#$mask >> 14) & 1))
}

# Waits until the game $1 takes quit requests, then lets it play ~2 s.
# Fails when the game ends first (it has failed to start) or never gets there.
let_play() {
  local deadline=$((SECONDS + 60))
  until catches_term "$1"; do
    kill -0 "$1" 2>/dev/null || return 1
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
  sleep 2
  kill -0 "$1" 2>/dev/null
}

# Sets status to the exit status of the child $1, killed if it outlives $2 s.
await_exit() {
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
    sleep 0.05
  done
  kill -KILL "$1" 2>/dev/null && echo "killed $1: it outlived ${2}s" >&2
  status=0
  wait "$1" || status=$?
}

# Starts the game through the starter $1 from a directory of its own, lets it
# play, ends it by SIGTERM, and expects exit 0 and nothing on stderr; $2 names
# the game in failures.
plays_and_stops() {
  mkdir -p "$scratch/elsewhere"
  (cd "$scratch/elsewhere" && exec "$1") >"$scratch/out" 2>"$scratch/err" &
  local game=$!
  if let_play "$game"; then kill -TERM "$game"; else fail "$2 did not start"; fi
  await_exit "$game" 30
  [ "$status" = 0 ] || fail "$2: exit status $status, not 0"
  if [ -s "$scratch/err" ]; then fail "$2 printed on stderr: $(cat "$scratch/err")"; fi
}

# Checks that file $1 (stderr of a run) is one line beginning with $2.
one_line_starting() {
  [ "$(wc -l <"$1")" -eq 1 ] && [[ "$(cat "$1")" == "$2"* ]]
}
