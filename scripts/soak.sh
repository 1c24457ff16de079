#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A long soak of the sanitizer build of the replay driver: a seeded random
# script of FRAMES frames (held keys and thousands of S presses) on the
# shipped level and on a generated closed level, the trace piped to a reader
# that keeps only the last line. Reports frames per second, deliveries, and
# resident memory at start, middle and end; fails on any sanitizer report,
# on a run that ends early, or on memory growing by more than the delivered
# blocks explain.
#   scripts/soak.sh [FRAMES] [SEED]        (defaults: 1000000, 1)
# Uses ORVELLIN_REPLAY, or build-test-sanitize/orvellin-replay (./test.sh
# builds it).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
frames="${1:-1000000}"
seed="${2:-1}"
replay="${ORVELLIN_REPLAY:-$here/build-test-sanitize/orvellin-replay}"
[ -x "$replay" ] || { echo "soak: no replay driver at $replay (run ./test.sh first)" >&2; exit 1; }

# A delivered block is one more object in three lists; this much resident
# memory apiece is generous, and this much on top is the allocator's play.
per_block_kb=8
slack_kb=16384

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The quarantine holds freed memory back for a while: without it, resident
# memory that grows is memory the game holds.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"

# The script: out of the title, then runs of 1 to 120 frames with random
# held keys, a third of them started by an S press. Every run of it is the
# same for one seed.
make_script() {
  RANDOM="$seed"
  local left="$frames" n keys
  echo "press return"
  while [ "$left" -gt 0 ]; do
    n=$((1 + RANDOM % 120))
    [ "$n" -gt "$left" ] && n="$left"
    case $((RANDOM % 8)) in
      0) keys="" ;; 1) keys="a" ;; 2|3) keys="d" ;; 4) keys="w" ;;
      5) keys="a w" ;; 6) keys="d w" ;; 7) keys="a d" ;;
    esac
    echo "hold $keys"
    [ $((RANDOM % 3)) -eq 0 ] && echo "press s"
    echo "frames $n"
    left=$((left - n))
  done
}

# A closed box with a floor, a few ledges and thirty gifts and no princess:
# the game never ends, and every gift can be carried and set down.
make_level() {
  local width=60 height=12 r c row
  for ((r = 0; r < height; ++r)); do
    row=""
    for ((c = 0; c < width; ++c)); do
      if ((r == 0 || r == height - 1 || c == 0 || c == width - 1)); then
        row+="5"
      elif ((r == height - 2 && c == 2)); then
        row+="x"
      elif ((r == height - 2 && c % 2 == 0)); then
        row+="$(printf "\\x$(printf %x $((97 + c % 10)))")"
      elif ((r == 7 && c % 12 > 6)); then
        row+="2"
      else
        row+="."
      fi
    done
    echo "$row"
  done
}

soak() {  # NAME LEVEL-FILE
  local name="$1" level="$2" dir="$work/$1"
  mkdir -p "$dir"
  for part in sprites soundtrack fonts; do ln -s "$here/data/$part" "$dir/$part"; done
  cp "$level" "$dir/map.txt"
  make_script >"$dir/script.txt"
  local presses
  presses="$(grep -c '^press s' "$dir/script.txt")"

  mkfifo "$dir/trace"
  local started ended
  started="$(date +%s.%N)"
  (cd "$dir" && exec "$replay" script.txt >trace 2>"$dir/err") &
  local pid=$!
  # Keeps the last line; every twentieth of the way notes the frame and the
  # driver's resident memory.
  local every=$((frames / 20))
  [ "$every" -lt 1 ] && every=1
  awk -v pid="$pid" -v every="$every" -v samples="$dir/samples" '
    { last = $0 }
    NR % every == 0 {
      # Through grep: reading /proc of a process that is just ending fails,
      # and awk would take a failed read of a file as fatal.
      rss = ""
      cmd = "grep ^VmRSS: /proc/" pid "/status 2>/dev/null"
      if ((cmd | getline line) > 0) { split(line, f, " "); rss = f[2] }
      close(cmd)
      print NR, rss > samples
    }
    END { print last }' <"$dir/trace" >"$dir/last"
  local status=0
  wait "$pid" || status=$?
  ended="$(date +%s.%N)"

  local last played gifts
  last="$(cat "$dir/last")"
  played="$(grep -o '"frame": *[0-9]*' <<<"$last" | grep -o '[0-9]*$' || echo 0)"
  gifts="$(sed -n 's/.*"gifts": *\[\([^]]*\)\].*/\1/p' <<<"$last" | grep -o '"kind"' | wc -l)"
  local start_kb middle_kb end_kb
  # The reader runs behind the driver by a pipe's worth of lines: the driver
  # may have gone when the last ones arrive, so the end is the last sample
  # taken while it ran.
  start_kb="$(awk '$2 != "" { print $2; exit }' "$dir/samples")"
  middle_kb="$(awk -v half=$((frames / 2)) '$1 <= half && $2 != "" { v = $2 } END { print v }' "$dir/samples")"
  end_kb="$(awk '$2 != "" { v = $2 } END { print v }' "$dir/samples")"
  local seconds fps
  seconds="$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.1f", b - a }')"
  fps="$(awk -v n="$played" -v s="$seconds" 'BEGIN { printf "%.0f", n / s }')"
  echo "$name: $played frames in ${seconds}s ($fps frames/s), $presses S presses, $gifts blocks delivered," \
       "resident ${start_kb} kB at start, ${middle_kb} kB in the middle, ${end_kb} kB at the end"

  local failed=0
  if [ "$status" -ne 0 ] || [ -s "$dir/err" ]; then
    echo "$name: the driver ended with status $status:" >&2
    head -c 4000 "$dir/err" >&2
    failed=1
  fi
  if [ "$played" -ne "$frames" ]; then
    echo "$name: played $played of $frames frames" >&2
    failed=1
  fi
  local allowed=$((slack_kb + per_block_kb * gifts))
  if [ -n "$start_kb" ] && [ -n "$end_kb" ] && [ $((end_kb - start_kb)) -gt "$allowed" ]; then
    echo "$name: resident memory grew by $((end_kb - start_kb)) kB, more than the $allowed kB its blocks explain" >&2
    failed=1
  fi
  return $failed
}

make_level >"$work/closed.txt"
status=0
soak shipped "$here/data/map.txt" || status=1
soak closed "$work/closed.txt" || status=1
exit $status
