#!/bin/bash
# SPDX-License-Identifier: MIT
# The real game in an X display without a GPU (Xvfb): CPU at the frame cap,
# threads, and the frame intervals and present times, for 20 s at the title
# and 20 s in play. Run by hand; wall times on a shared machine vary, so it
# asserts nothing.
#
# usage: bench/pacing.sh [GAME]     (default: build-bench/orvellin, built Release)
#        LEVEL=FILE bench/pacing.sh  plays FILE instead of the shipped level,
#                                    e.g. one that bench/make_levels.py writes
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh" --bench
game=${1:-}
if [ -z "$game" ]; then
    cmake -S "$here" -B "$here/build-bench" -DCMAKE_BUILD_TYPE=Release -DORVELLIN_TESTS=OFF >/dev/null
    cmake --build "$here/build-bench" --target orvellin -j"$(nproc)" >/dev/null
    game=$here/build-bench/orvellin
fi
seconds=${SECONDS_EACH:-20}
work=$(mktemp -d)
display=:97
Xvfb $display -screen 0 1280x800x24 -nolisten tcp -ardelay 60000 -arinterval 60000 >/dev/null 2>&1 &
xvfb=$!
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
sleep 1
gcc -shared -fPIC -O2 -o "$work/present_timing.so" "$here/bench/present_timing.c" -ldl
export DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# The game's resource directory: the shipped data, with another level if asked.
data=$here/data
if [ -n "${LEVEL:-}" ]; then
    data=$work/data
    mkdir -p "$data"
    for sub in sprites soundtrack fonts; do ln -s "$here/data/$sub" "$data/$sub"; done
    cp "$LEVEL" "$data/map.txt"
fi

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# measure NAME: starts the game, lets it settle, runs PHASE, and prints CPU.
measure() {
    local name=$1
    (cd "$data" && ORVELLIN_PRESENT_TIMES="$work/$name.times" LD_PRELOAD="$work/present_timing.so" \
        exec "$game") &
    game_pid=$!
    sleep 3
    if [ "$name" = play ]; then
        xdotool search --sync --name '^Orvellin$' >/dev/null
        xdotool key Return
        sleep 1
    fi
    local t0 c0 t1 c1 threads
    t0=$(date +%s.%N) c0=$(cpu_ticks $game_pid)
    if [ "$name" = play ]; then
        # Walk right and left, jumping now and then, for the whole stretch.
        local end=$(( $(date +%s) + seconds ))
        while [ "$(date +%s)" -lt "$end" ]; do
            xdotool keydown d; sleep 1.5; xdotool key w; sleep 1; xdotool keyup d
            xdotool keydown a; sleep 1.5; xdotool keyup a
        done
    else
        sleep "$seconds"
    fi
    t1=$(date +%s.%N) c1=$(cpu_ticks $game_pid)
    threads=$(awk '/^Threads:/ { print $2 }' "/proc/$game_pid/status")
    kill -TERM $game_pid
    wait $game_pid || true
    game_pid=
    awk -v n="$name" -v a="$t0" -v b="$t1" -v c="$c0" -v d="$c1" -v hz="$(getconf CLK_TCK)" -v th="$threads" \
        'BEGIN { printf "%-6s CPU %5.1f %% of a core, %d threads\n", n, 100 * (d - c) / hz / (b - a), th }'
    python3 - "$work/$name.times" "$t0" "$t1" <<'PY'
import sys, statistics, time
path, t0, t1 = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
# The times are CLOCK_MONOTONIC; keep the presents of the measured stretch.
offset = time.time() - time.monotonic()
rows = [tuple(map(float, l.split())) for l in open(path)]
rows = [(s, d) for s, d in rows if t0 <= s + offset <= t1]
starts = [s for s, _ in rows]
if len(starts) < 2:
    # A still screen is presented once, then left as it is.
    print(f"       frames {len(starts)} presented: the screen stood still")
    sys.exit(0)
gaps = sorted((b - a) * 1000 for a, b in zip(starts, starts[1:]))
lengths = sorted(d * 1000 for _, d in rows)
p99 = gaps[int(0.99 * (len(gaps) - 1))]
fps = (len(starts) - 1) / (starts[-1] - starts[0])
print(f"       frames {len(starts)}: interval median {statistics.median(gaps):.2f} ms, p99 {p99:.2f} ms, "
      f"mean {fps:.2f} fps; present median {statistics.median(lengths):.3f} ms")
PY
}

measure title
measure play
