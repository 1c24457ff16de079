#!/bin/bash
# SPDX-License-Identifier: MIT
# Instructions per game frame, counted by callgrind (exact from run to run,
# whatever else the machine does), on the shipped level and on generated ones,
# with each figure's ratio to the shipped level's. Run by hand; asserts nothing.
#
# usage: bench/frame_cost.sh [BUILD_DIR]     (default: build-bench, built Release)
#
# A case's cost per frame is the difference between the same replay run for
# N frames and for 1 frame after the same start, divided by N - 1: start-up
# and the common prefix cancel out. The replay runs with --last, so writing the
# trace costs one line, not one a frame.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
if [ ! -x "$build/orvellin-replay" ]; then
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVELLIN_TESTS=OFF >/dev/null
    cmake --build "$build" --target orvellin-replay -j"$(nproc)" >/dev/null
fi
# Each replay runs in a directory of its own: the path must not be relative.
replay=$(cd "$build" && pwd)/orvellin-replay
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/bench/make_levels.py" "$work/levels"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# instructions LEVEL SCRIPT: the main thread's instruction count of one replay.
instructions() {
    local dir=$work/run
    rm -rf "$dir" && mkdir -p "$dir"
    for sub in sprites soundtrack fonts; do ln -s "$here/data/$sub" "$dir/$sub"; done
    cp "$1" "$dir/map.txt"
    (cd "$dir" && valgrind --tool=callgrind --separate-threads=yes \
        --callgrind-out-file="$dir/cg.out" "$replay" --last "$2" >/dev/null 2>"$dir/valgrind.log")
    awk '/^summary:/ { print $2 }' "$dir/cg.out-01"
}

# per_frame NAME LEVEL PREFIX N: prints NAME and instructions per frame.
per_frame() {
    local name=$1 level=$2 prefix=$3 n=$4
    { cat "$prefix"; echo "frames 1"; } >"$work/one.txt"
    { cat "$prefix"; echo "frames $n"; } >"$work/many.txt"
    local one many
    one=$(instructions "$level" "$work/one.txt")
    many=$(instructions "$level" "$work/many.txt")
    echo "$name $(( (many - one) / (n - 1) ))"
}

printf '' >"$work/title.txt"
printf 'press return\nhold d\n' >"$work/walk.txt"
printf 'press return\nframes 2\nhold\n' >"$work/idle.txt"
{ cat "$work/levels/deliver500.txt"; echo "hold"; } >"$work/blocks.txt"
L=$work/levels
{
    per_frame title "$here/data/map.txt" "$work/title.txt" 100
    per_frame shipped "$here/data/map.txt" "$work/walk.txt" 200
    per_frame floors_100x30 "$L/floors_100x30.txt" "$work/walk.txt" 100
    per_frame floors_400x100 "$L/floors_400x100.txt" "$work/walk.txt" 60
    per_frame floors_1000x200 "$L/floors_1000x200.txt" "$work/walk.txt" 30
    per_frame shaft_no_blocks "$L/shaft.txt" "$work/idle.txt" 60
    per_frame shaft_500_blocks "$L/shaft.txt" "$work/blocks.txt" 60
} >"$work/results.txt"

shipped=$(awk '$1 == "shipped" { print $2 }' "$work/results.txt")
none=$(awk '$1 == "shaft_no_blocks" { print $2 }' "$work/results.txt")
awk -v s="$shipped" -v n="$none" '
    BEGIN { printf "%-18s %14s %10s\n", "case", "instr/frame", "ratio" }
    {
        base = ($1 == "shaft_500_blocks") ? n : s
        what = ($1 == "shaft_500_blocks") ? "x no blocks" : "x shipped"
        printf "%-18s %14d %8.2f %s\n", $1, $2, $2 / base, what
    }' "$work/results.txt"
